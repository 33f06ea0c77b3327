#include "reference/ByteRecordImage.h"

#include <exception>
#include <opencv2/imgcodecs.hpp>

#include "platform/NativePath.h"

namespace pcb {

ByteRecordImage ByteRecordImage::open(const std::string& pathText) {
  try {
    cv::Mat pixels = cv::imread(platform::toNativePath(pathText), cv::IMREAD_GRAYSCALE);
    if (pixels.type() != CV_8UC1) return ByteRecordImage(cv::Mat());
    // The stream runs across row ends, so the rows must lie back to back.
    if (!pixels.isContinuous()) pixels = pixels.clone();
    return ByteRecordImage(std::move(pixels));
  } catch (const std::exception&) {
    return ByteRecordImage(cv::Mat());
  }
}

}  // namespace pcb
