#pragma once

#include <cstddef>
#include <cstdint>
#include <opencv2/core.hpp>
#include <string>

namespace pcb {

// A grayscale PNG whose pixel bytes, row after row, are a record stream. The
// image's size carries no meaning; decoders read only as far as the stream.
// Owns its pixels; data() stays valid for the object's life.
class ByteRecordImage {
 public:
  // Decodes the file named by the path text in grayscale mode. A missing,
  // unreadable or undecodable file gives an empty image. Never throws.
  static ByteRecordImage open(const std::string& pathText);

  bool empty() const { return size() == 0; }
  const std::uint8_t* data() const { return pixels_.ptr<std::uint8_t>(); }
  std::size_t size() const { return pixels_.total() * pixels_.elemSize(); }

 private:
  explicit ByteRecordImage(cv::Mat pixels) : pixels_(std::move(pixels)) {}

  cv::Mat pixels_;  // 8-bit, one channel, continuous, or empty
};

}  // namespace pcb
