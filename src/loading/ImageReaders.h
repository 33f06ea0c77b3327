#pragma once

namespace pcb {

// File readers for plain PNG members; `target` is a cv::Mat. Both store the
// decoded image before testing it, so an undecodable file leaves an empty
// image in the member.

// 8-bit grayscale; true when the image is not empty.
bool readGrayscaleImage(const char* pathText, void* target);

// As readGrayscaleImage, then binarised in place: a pixel above 128 becomes
// 255, every other pixel 0.
bool readMaskImage(const char* pathText, void* target);

}  // namespace pcb
