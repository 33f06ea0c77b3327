#include "pictures/PanelTiles.h"

#include <algorithm>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <stdexcept>

#include "pictures/ArrayPacking.h"

namespace pcb::tool {

namespace {

std::string pngDataUri(const cv::Mat& tile) {
  std::vector<unsigned char> png;
  if (!cv::imencode(".png", tile, png, {cv::IMWRITE_PNG_COMPRESSION, 6})) {
    throw std::runtime_error("cannot encode a panel tile as PNG");
  }
  return "data:image/png;base64," + base64(png.data(), png.size());
}

TileLevel cutLevel(const cv::Mat& picture, int factor, int tileSize) {
  TileLevel level;
  level.factor = factor;
  level.columns = (picture.cols + tileSize - 1) / tileSize;
  level.rows = (picture.rows + tileSize - 1) / tileSize;
  for (int row = 0; row < level.rows; ++row) {
    for (int column = 0; column < level.columns; ++column) {
      const cv::Rect cell(column * tileSize, row * tileSize, tileSize, tileSize);
      level.images.push_back(pngDataUri(picture(cell & cv::Rect(cv::Point(), picture.size()))));
    }
  }
  return level;
}

}  // namespace

std::vector<TileLevel> tilePyramid(const cv::Mat& picture, int tileSize) {
  std::vector<TileLevel> levels;
  cv::Mat current = picture;
  for (int factor = 1;; factor *= 2) {
    levels.push_back(cutLevel(current, factor, tileSize));
    if (std::max(current.cols, current.rows) <= tileSize) break;
    cv::Mat smaller;
    cv::resize(current, smaller, cv::Size((current.cols + 1) / 2, (current.rows + 1) / 2), 0, 0,
               cv::INTER_AREA);
    current = smaller;
  }
  return levels;
}

}  // namespace pcb::tool
