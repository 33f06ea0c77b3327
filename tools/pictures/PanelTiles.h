#pragma once

#include <opencv2/core.hpp>
#include <string>
#include <vector>

namespace pcb::tool {

// One level of a tile pyramid: the picture shrunk by `factor` (a power of
// two) and cut into square tiles, row by row, each a PNG data URI.
struct TileLevel {
  int factor = 1;  // panel pixels per tile pixel
  int columns = 0;
  int rows = 0;
  std::vector<std::string> images;
};

// The pyramid of `picture` for a viewer: level 0 at full size, each next
// level half as large, down to the first level that fits in one tile. Throws
// std::runtime_error when a tile cannot be encoded.
std::vector<TileLevel> tilePyramid(const cv::Mat& picture, int tileSize);

}  // namespace pcb::tool
