#include "reference/ByteRecordImage.h"

#include <exception>

namespace pcb {

ByteRecordImage ByteRecordImage::open(const std::string& pathText, FileDigests* digests) {
  try {
    cv::Mat pixels;
    ImageRead read = readImageFile(pathText, &pixels, digests);
    if (read.ok() && pixels.type() != CV_8UC1) {
      read = {ImageReadStatus::Undecodable, "not an 8-bit grayscale image"};
      pixels.release();
    }
    // The stream runs across row ends, so the rows must lie back to back.
    if (!pixels.isContinuous()) pixels = pixels.clone();
    return ByteRecordImage(std::move(pixels), std::move(read));
  } catch (const std::exception& error) {
    return ByteRecordImage(cv::Mat(), {ImageReadStatus::Undecodable, error.what()});
  }
}

}  // namespace pcb
