#pragma once

#include <opencv2/core.hpp>
#include <optional>
#include <string>

namespace pcb::tool {

// The width and height a PNG file declares in its header, read from its
// first 24 bytes without decoding it; nothing when it is not a regular
// file, cannot be read or does not start like a PNG file. `path` is as the operating system
// writes it.
std::optional<cv::Size> pngSizeFromHeader(const std::string& path);

// The size of the panel image of a reference folder ('/' separated), from
// its PNG header.
std::optional<cv::Size> panelSizeFromHeader(const std::string& referenceFolder);

}  // namespace pcb::tool
