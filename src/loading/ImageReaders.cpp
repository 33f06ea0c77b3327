#include "loading/ImageReaders.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/NativePath.h"

namespace pcb {

namespace {
constexpr double kMaskThreshold = 128;
}

bool readGrayscaleImage(const char* pathText, void* target) {
  cv::Mat& image = *static_cast<cv::Mat*>(target);
  image = cv::imread(platform::toNativePath(pathText), cv::IMREAD_GRAYSCALE);
  return !image.empty();
}

bool readMaskImage(const char* pathText, void* target) {
  if (!readGrayscaleImage(pathText, target)) return false;
  cv::Mat& image = *static_cast<cv::Mat*>(target);
  cv::threshold(image, image, kMaskThreshold, 255, cv::THRESH_BINARY);
  return true;
}

}  // namespace pcb
