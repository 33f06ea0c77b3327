/*
 * Decodes an image file into a cv::Mat, either as read or binarised. The decode functions return a
 * status and write no log; the two readers wrap them, cast the untyped target and pass the status
 * through `logged`, which turns it into a bool and writes the reason for a failure.
 */
#include "loading/ImageReaders.h"

#include <exception>
#include <opencv2/imgproc.hpp>

#include "common/LogFile.h"
#include "scribbet/Scribbet.h"

namespace pcb {

namespace {

constexpr double kMaskThreshold = 128;

bool logged(const char* pathText, const ImageRead& read) {
  if (!read.ok()) {
    Scribbet::put(kLogFile, "loadWithLastWriteTimeChecking",
                  std::string("error: cannot decode ") + pathText + ": " + read.reason);
  }
  return read.ok();
}

}  // namespace

ImageRead decodeGrayscaleImageFile(const char* pathText, cv::Mat* image) {
  return readImageFile(pathText, image);
}

ImageRead decodeMaskImageFile(const char* pathText, cv::Mat* image) {
  const ImageRead read = readImageFile(pathText, image);
  if (!read.ok()) return read;
  try {
    cv::threshold(*image, *image, kMaskThreshold, 255, cv::THRESH_BINARY);
  } catch (const std::exception& error) {
    // Drops the grayscale image already read, so a failed threshold cannot leave it behind as a
    // mask.
    image->release();
    return {ImageReadStatus::Undecodable, error.what()};
  }
  return read;
}

bool readGrayscaleImage(const char* pathText, void* target) {
  return logged(pathText, decodeGrayscaleImageFile(pathText, static_cast<cv::Mat*>(target)));
}

bool readMaskImage(const char* pathText, void* target) {
  return logged(pathText, decodeMaskImageFile(pathText, static_cast<cv::Mat*>(target)));
}

}  // namespace pcb
