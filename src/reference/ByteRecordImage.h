#pragma once

#include <cstddef>
#include <cstdint>
#include <opencv2/core.hpp>
#include <string>

#include "reference/DecodeResult.h"
#include "reference/ImageFile.h"

namespace pcb {

// A grayscale PNG whose pixel bytes, row after row, are a record stream. The
// image's size carries no meaning; decoders read only as far as the stream.
// Owns its pixels; data() stays valid for the object's life.
class ByteRecordImage {
 public:
  // Reads the file named by the path text through readImageFile, adding its
  // digest to `digests` when given. When that fails the image is empty and
  // read() says why. Never throws.
  static ByteRecordImage open(const std::string& pathText, FileDigests* digests = nullptr);

  const ImageRead& read() const { return read_; }
  bool empty() const { return size() == 0; }
  const std::uint8_t* data() const { return pixels_.ptr<std::uint8_t>(); }
  std::size_t size() const { return pixels_.total() * pixels_.elemSize(); }

 private:
  ByteRecordImage(cv::Mat pixels, ImageRead read)
      : pixels_(std::move(pixels)), read_(std::move(read)) {}

  cv::Mat pixels_;  // 8-bit, one channel, continuous, or empty
  ImageRead read_;
};

// Why a file's image could not be read, as a failed result; success when it
// was read.
inline DecodeResult openResult(const ByteRecordImage& image) {
  return image.read().ok() ? DecodeResult::success() : DecodeResult::failure(image.read().reason);
}

}  // namespace pcb
