#include "loading/ImageReaders.h"

#include <opencv2/imgproc.hpp>

#include "common/LogFile.h"
#include "reference/ImageFile.h"
#include "scribbet/Scribbet.h"

namespace pcb {

namespace {
constexpr double kMaskThreshold = 128;
}

bool readGrayscaleImage(const char* pathText, void* target) {
  cv::Mat& image = *static_cast<cv::Mat*>(target);
  const ImageRead read = readImageFile(pathText, &image);
  if (!read.ok()) {
    Scribbet::put(kLogFile, "loadWithLastWriteTimeChecking",
                  std::string("error: cannot decode ") + pathText + ": " + read.reason);
  }
  return read.ok();
}

bool readMaskImage(const char* pathText, void* target) {
  if (!readGrayscaleImage(pathText, target)) return false;
  cv::Mat& image = *static_cast<cv::Mat*>(target);
  cv::threshold(image, image, kMaskThreshold, 255, cv::THRESH_BINARY);
  return true;
}

}  // namespace pcb
