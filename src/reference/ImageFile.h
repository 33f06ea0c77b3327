#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "reference/FileDigests.h"

namespace pcb {

// How reading one image file of the data set ended.
enum class ImageReadStatus {
  Decoded,     // the image holds the file's pixels
  Missing,     // no file of that name
  Unreadable,  // there, but not a regular file, not readable or a path too long
  OverBudget,  // its header declares more pixels than the image budget
  Undecodable  // read, but not an image the decoder accepts
};

// Dropping one loses why an image is missing: the compiler refuses it.
struct [[nodiscard]] ImageRead {
  ImageReadStatus status = ImageReadStatus::Decoded;
  // Short lowercase cause for a log line after the file name ("not a
  // readable image", "a FIFO, not a regular file"); empty when decoded.
  std::string reason;

  bool ok() const { return status == ImageReadStatus::Decoded; }
  bool missing() const { return status == ImageReadStatus::Missing; }
};

// The one way every image file of the data set is read: a regular file only,
// opened without blocking, its header checked against the image budget
// (pcb::loadLimits().maxImagePixels) before anything is decoded, then
// decoded as 8-bit grayscale, the pixels the image library's grayscale
// reading gives. On any failure `image` is left empty. With `digests`, the
// digest of the bytes read is added to it, whether they decode or not.
// Never throws.
ImageRead readImageFile(const std::string& pathText, cv::Mat* image,
                        FileDigests* digests = nullptr);

// Width and height a PNG's header declares, read from the first bytes of
// the file without decoding; false for bytes that do not start like a PNG
// with its header chunk.
bool pngDeclaredSize(const std::vector<std::uint8_t>& bytes, std::uint32_t* width,
                     std::uint32_t* height);

// The decode step alone: the file's bytes into an 8-bit grayscale image.
// False (and `image` empty) when the bytes are no image the decoder accepts.
bool decodeGrayscaleImage(const std::vector<std::uint8_t>& bytes, cv::Mat* image);

}  // namespace pcb
