/*
 * Checks how a picture is cut into a pyramid of PNG tiles, each held as a base64 data URI. The
 * tests build plain pictures in memory, cut them with a tile side of 128 and decode chosen tiles
 * again, so sizes and pixels are compared after the whole round trip.
 */
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "PackedBytes.h"
#include "pictures/ArrayPacking.h"
#include "pictures/PanelTiles.h"

namespace {

// Returns an empty picture when the URI lacks the PNG prefix, so a wrong format shows up as a
// wrong size or a failed emptiness check.
cv::Mat decodeTile(const std::string& uri) {
  const std::string prefix = "data:image/png;base64,";
  if (uri.compare(0, prefix.size(), prefix) != 0) return {};
  return cv::imdecode(viewer_test::fromBase64(uri.substr(prefix.size())), cv::IMREAD_COLOR);
}

// For 600x300, level 0 needs 5 columns and 3 rows; its last tile is 600 - 4 * 128 = 88 wide and
// 300 - 2 * 128 = 44 high. The halved sizes 300x150, 150x75 and about 75x38 give the next grids,
// ending at one tile.
TEST(TilePyramidTest, HalvesEachLevelDownToOneTileAndCutsTheEdgesShort) {
  struct Case {
    cv::Size picture;
    std::vector<cv::Size> grids;  // columns x rows per level
    cv::Size lastTile;            // the bottom-right tile of level 0
  };
  const std::vector<Case> cases = {
      {{100, 60}, {{1, 1}}, {100, 60}},
      {{128, 128}, {{1, 1}}, {128, 128}},
      {{129, 40}, {{2, 1}, {1, 1}}, {1, 40}},
      {{600, 300}, {{5, 3}, {3, 2}, {2, 1}, {1, 1}}, {88, 44}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.picture.width) + "x" + std::to_string(c.picture.height));
    const cv::Mat picture(c.picture, CV_8UC3, cv::Scalar(10, 20, 30));
    const std::vector<pcb::tool::TileLevel> levels = pcb::tool::tilePyramid(picture, 128);
    ASSERT_EQ(c.grids.size(), levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
      SCOPED_TRACE("level " + std::to_string(i));
      EXPECT_EQ(1 << i, levels[i].factor);
      EXPECT_EQ(c.grids[i], cv::Size(levels[i].columns, levels[i].rows));
      EXPECT_EQ(static_cast<std::size_t>(c.grids[i].area()), levels[i].images.size());
    }
    EXPECT_EQ(c.lastTile, decodeTile(levels[0].images.back()).size());
  }
}

TEST(TilePyramidTest, TilesHoldTheirPartOfThePicture) {
  cv::Mat picture(200, 300, CV_8UC3, cv::Scalar(0, 0, 0));
  picture(cv::Rect(128, 128, 128, 72)).setTo(cv::Scalar(0, 0, 255));
  const std::vector<pcb::tool::TileLevel> levels = pcb::tool::tilePyramid(picture, 128);
  ASSERT_EQ(3, levels[0].columns);
  // Tiles are stored row by row, so row 1, column 1 of 3 columns is index 4, exactly the part
  // painted above.
  const cv::Mat lit = decodeTile(levels[0].images[1 * 3 + 1]);
  const cv::Mat dark = decodeTile(levels[0].images[0]);
  ASSERT_FALSE(lit.empty());
  EXPECT_EQ(cv::Vec3b(0, 0, 255), lit.at<cv::Vec3b>(10, 10));
  EXPECT_EQ(cv::Vec3b(0, 0, 0), dark.at<cv::Vec3b>(10, 10));
}

}  // namespace
