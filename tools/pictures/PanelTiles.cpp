#include "pictures/PanelTiles.h"

#include <algorithm>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <stdexcept>

#include "pictures/ArrayPacking.h"
#include "platform/ParallelLoop.h"

namespace pcb::tool {

namespace {

std::string pngDataUri(const cv::Mat& tile) {
  std::vector<unsigned char> png;
  if (!cv::imencode(".png", tile, png, {cv::IMWRITE_PNG_COMPRESSION, 6})) {
    throw std::runtime_error("cannot encode a panel tile as PNG");
  }
  return "data:image/png;base64," + base64(png.data(), png.size());
}

// The picture of each level: the whole one, then each half as large as the
// one before, down to the first that fits in one tile.
std::vector<cv::Mat> levelPictures(const cv::Mat& picture, int tileSize) {
  std::vector<cv::Mat> pictures{picture};
  while (std::max(pictures.back().cols, pictures.back().rows) > tileSize) {
    const cv::Mat& current = pictures.back();
    cv::Mat smaller;
    cv::resize(current, smaller, cv::Size((current.cols + 1) / 2, (current.rows + 1) / 2), 0, 0,
               cv::INTER_AREA);
    pictures.push_back(smaller);
  }
  return pictures;
}

// One tile to encode: its level, its place in that level's images, its cell.
struct TileCell {
  std::size_t level = 0;
  std::size_t index = 0;
  cv::Rect cell;
};

}  // namespace

std::vector<TileLevel> tilePyramid(const cv::Mat& picture, int tileSize) {
  const std::vector<cv::Mat> pictures = levelPictures(picture, tileSize);
  std::vector<TileLevel> levels(pictures.size());
  std::vector<TileCell> cells;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    TileLevel& level = levels[i];
    level.factor = 1 << i;
    level.columns = (pictures[i].cols + tileSize - 1) / tileSize;
    level.rows = (pictures[i].rows + tileSize - 1) / tileSize;
    level.images.resize(static_cast<std::size_t>(level.columns) * level.rows);
    const cv::Rect whole(cv::Point(), pictures[i].size());
    for (int row = 0; row < level.rows; ++row) {
      for (int column = 0; column < level.columns; ++column) {
        const cv::Rect cell(column * tileSize, row * tileSize, tileSize, tileSize);
        const std::size_t index = static_cast<std::size_t>(row) * level.columns + column;
        cells.push_back({i, index, cell & whole});
      }
    }
  }
  // Encoding is nearly all of the pyramid's time, and each tile its own work.
  parallelFor(static_cast<int>(cells.size()), [&](int k) {
    const TileCell& tile = cells[static_cast<std::size_t>(k)];
    levels[tile.level].images[tile.index] = pngDataUri(pictures[tile.level](tile.cell));
  });
  return levels;
}

}  // namespace pcb::tool
