#pragma once

#include <opencv2/core/mat.hpp>

#include "reference/ImageFile.h"

namespace pcb {

// File readers for plain PNG members; `target` is a cv::Mat. Both store the
// read image before testing it, so a file that cannot be read or decoded
// leaves an empty image in the member. The cause of a failure is logged
// under "loadWithLastWriteTimeChecking", the change check that runs them.

// 8-bit grayscale, read through readImageFile; true when it was decoded.
bool readGrayscaleImage(const char* pathText, void* target);

// As readGrayscaleImage, then binarised in place: a pixel above 128 becomes
// 255, every other pixel 0.
bool readMaskImage(const char* pathText, void* target);

// What the two readers put into their target, without the log line: the
// form a decode ahead of its step runs, on any thread. Never throws.
ImageRead decodeGrayscaleImageFile(const char* pathText, cv::Mat* image);
ImageRead decodeMaskImageFile(const char* pathText, cv::Mat* image);

}  // namespace pcb
