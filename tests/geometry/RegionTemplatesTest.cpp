/*
 * Checks how a tree of hierarchy nodes becomes a flat list of region templates, each with a mask,
 * an origin and the placements of the nodes that use it. The walk takes the last node first and
 * goes down into its children before turning to earlier nodes. The first node met under a name
 * creates the template and fixes the mask from its box; later ones only add placements. The name
 * is looked up in basicInfos, which decides whether a template is made and supplies the polygons.
 * Warnings are read back from the log file of a scoped working folder.
 */
#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "geometry/RegionTemplates.h"
#include "support/TempFolder.h"

namespace {

using PixelPolygon = std::vector<cv::Point>;

cv::Mat identity() { return (cv::Mat_<double>(2, 3) << 1, 0, 0, 0, 1, 0); }

HierarchyNode nodeOf(std::uint32_t kind, const std::string& name, cv::Rect2f box,
                     cv::Mat transform = identity()) {
  HierarchyNode node;
  node.kind = kind;
  node.name = name;
  node.box = box;
  node.transform = transform;
  return node;
}

BasicInfo regionOf(const std::string& text, std::int32_t value,
                   std::vector<PixelPolygon> contours = {}) {
  BasicInfo info;
  info.text = text;
  info.value = value;
  info.contours = std::move(contours);
  return info;
}

// Ten by ten pixels once filled, borders included, with its corner on that of the boxes at (10,
// 20).
const PixelPolygon kSquare{{10, 20}, {19, 20}, {19, 29}, {10, 29}};

std::vector<std::string> namesOf(const ScratchVector<RegionTemplate>& templates) {
  std::vector<std::string> names;
  for (const RegionTemplate& t : templates) names.push_back(t.name);
  return names;
}

class RegionTemplatesTest : public testing::Test {
 protected:
  std::vector<pcbtest::LogLine> logLines() const {
    return pcbtest::readLogLines(folder_.logFile());
  }

  pcbtest::ScopedWorkingFolder folder_;
  PanelHierarchy hierarchy_;
  ScratchVector<RegionTemplate> out_;
};

TEST_F(RegionTemplatesTest, AnIdentityNodeDrawsItsRegionAtItsBox) {
  hierarchy_.basicInfos["pad"] = regionOf("", 2, {kSquare});
  hierarchy_.nodes["pad"].push_back(nodeOf(3, "pad", {10, 20, 30, 40}));
  pcb::buildRegionTemplates(hierarchy_, &out_);
  ASSERT_EQ(1u, out_.size());
  const RegionTemplate& t = out_[0];
  EXPECT_EQ("pad", t.name);
  EXPECT_EQ(cv::Point(10, 20), t.origin);
  EXPECT_EQ(30, t.mask.cols);
  EXPECT_EQ(40, t.mask.rows);
  EXPECT_EQ(100, cv::countNonZero(t.mask));
  // The mask begins at the box corner, so polygon point (10, 20) is drawn at (0, 0) and (19, 29)
  // at (9, 9).
  EXPECT_EQ(255, t.mask.at<std::uint8_t>(0, 0));
  EXPECT_EQ(255, t.mask.at<std::uint8_t>(9, 9));
  EXPECT_EQ(0, t.mask.at<std::uint8_t>(10, 10));
  ASSERT_EQ(1u, t.placements.size());
  EXPECT_EQ(3u, t.placements[0].kind);
  // The same data pointer: the placement shares the node's matrix and does not clone it, so
  // writing to one would change both.
  EXPECT_EQ(hierarchy_.nodes["pad"][0].transform.data, t.placements[0].transform.data);
  EXPECT_TRUE(logLines().empty());
}

TEST_F(RegionTemplatesTest, TheBoxIsMappedByTheInverseTransform) {
  hierarchy_.basicInfos["pad"] = regionOf("", 2);
  // The inverse takes away (5, 7), mapping corner (10, 20) to (5, 13), while the size stays. The
  // matrix holds floats where the other tests use doubles; both must be accepted.
  const cv::Mat shift = (cv::Mat_<float>(2, 3) << 1, 0, 5, 0, 1, 7);
  hierarchy_.nodes["pad"].push_back(nodeOf(0, "pad", {10, 20, 30, 40}, shift));
  pcb::buildRegionTemplates(hierarchy_, &out_);
  ASSERT_EQ(1u, out_.size());
  EXPECT_EQ(cv::Point(5, 13), out_[0].origin);
  EXPECT_EQ(cv::Size(30, 40), out_[0].mask.size());
}

TEST_F(RegionTemplatesTest, NodesOfOneNameShareATemplateLastVisitedFirst) {
  hierarchy_.basicInfos["pad"] = regionOf("", 2);
  hierarchy_.nodes["pad"].push_back(nodeOf(1, "pad", {0, 0, 4, 4}));
  hierarchy_.nodes["pad"].push_back(nodeOf(2, "pad", {0, 0, 4, 4}));
  pcb::buildRegionTemplates(hierarchy_, &out_);
  ASSERT_EQ(1u, out_.size());
  ASSERT_EQ(2u, out_[0].placements.size());
  EXPECT_EQ(2u, out_[0].placements[0].kind);
  EXPECT_EQ(1u, out_[0].placements[1].kind);
}

TEST_F(RegionTemplatesTest, TheWalkIsDepthFirstFromTheLastNode) {
  for (const char* name : {"a", "b", "c"}) hierarchy_.basicInfos[name] = regionOf("", 2);
  HierarchyNode a = nodeOf(0, "a", {0, 0, 4, 4});
  a.children["x"].push_back(nodeOf(0, "c", {0, 0, 4, 4}));
  hierarchy_.nodes["b"].push_back(nodeOf(0, "b", {0, 0, 4, 4}));
  hierarchy_.nodes["a"].push_back(a);
  pcb::buildRegionTemplates(hierarchy_, &out_);
  // Node b comes out first because its key is the last in order, not because it was added first; a
  // follows, then its child. The child lies under key x but is known by its own name, c.
  EXPECT_EQ((std::vector<std::string>{"b", "a", "c"}), namesOf(out_));
}

TEST_F(RegionTemplatesTest, EmptyNamesTakeTheKeyOnlyAtTheTop) {
  hierarchy_.basicInfos["pad"] = regionOf("", 2);
  HierarchyNode top = nodeOf(0, "", {0, 0, 4, 4});
  // The key is not used below the top level: this name stays empty, has no entry and causes the
  // warning, which ends after the space.
  top.children["child"].push_back(nodeOf(0, "", {0, 0, 4, 4}));
  hierarchy_.nodes["pad"].push_back(top);
  pcb::buildRegionTemplates(hierarchy_, &out_);
  EXPECT_EQ((std::vector<std::string>{"pad"}), namesOf(out_));
  EXPECT_EQ((std::vector<pcbtest::LogLine>{{"convert", "warning: basicInfos not contain "}}),
            logLines());
}

TEST_F(RegionTemplatesTest, UnknownNamesAreLoggedAndTheirChildrenStillVisited) {
  hierarchy_.basicInfos["pad"] = regionOf("", 2);
  // The value 1 keeps via from getting a template, and unlike a missing entry it logs nothing.
  hierarchy_.basicInfos["via"] = regionOf("", 1);
  HierarchyNode unknown = nodeOf(0, "ghost", {0, 0, 4, 4});
  unknown.children["pad"].push_back(nodeOf(0, "pad", {0, 0, 4, 4}));
  unknown.children["via"].push_back(nodeOf(0, "via", {0, 0, 4, 4}));
  hierarchy_.nodes["ghost"].push_back(unknown);
  pcb::buildRegionTemplates(hierarchy_, &out_);
  EXPECT_EQ((std::vector<std::string>{"pad"}), namesOf(out_));
  EXPECT_EQ((std::vector<pcbtest::LogLine>{{"convert", "warning: basicInfos not contain ghost"}}),
            logLines());
}

TEST_F(RegionTemplatesTest, RegionsMatchingByKeyOrByTextAreDrawn) {
  const PixelPolygon byKey{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const PixelPolygon byText{{5, 5}, {6, 5}, {6, 6}, {5, 6}};
  const PixelPolygon neither{{8, 8}, {9, 8}, {9, 9}, {8, 9}};
  hierarchy_.basicInfos["pad"] = regionOf("something else", 2, {byKey});
  // The text pad is enough for these polygons to be drawn, although the value is 0 and not 2. Four
  // pixels from each of the two matching entries make the eight counted below.
  hierarchy_.basicInfos["alias"] = regionOf("pad", 0, {byText});
  hierarchy_.basicInfos["other"] = regionOf("unrelated", 2, {neither});
  hierarchy_.nodes["pad"].push_back(nodeOf(0, "pad", {0, 0, 10, 10}));
  pcb::buildRegionTemplates(hierarchy_, &out_);
  ASSERT_EQ(1u, out_.size());
  const cv::Mat& mask = out_[0].mask;
  EXPECT_EQ(8, cv::countNonZero(mask));
  EXPECT_EQ(255, mask.at<std::uint8_t>(0, 0));
  EXPECT_EQ(255, mask.at<std::uint8_t>(5, 5));
  EXPECT_EQ(0, mask.at<std::uint8_t>(8, 8));
}

TEST_F(RegionTemplatesTest, ASingularTransformLeavesAnEmptyUnplacedTemplate) {
  hierarchy_.basicInfos["pad"] = regionOf("", 2, {kSquare});
  hierarchy_.nodes["pad"].push_back(nodeOf(1, "pad", {10, 20, 30, 40}, identity()));
  // Added last, so visited first: this node creates the template, but a zero matrix has no inverse
  // and the box cannot be mapped. The next node does not make up for the missing mask, even though
  // its own transform can be inverted.
  hierarchy_.nodes["pad"].push_back(
      nodeOf(2, "pad", {10, 20, 30, 40}, cv::Mat::zeros(2, 3, CV_64F)));
  pcb::buildRegionTemplates(hierarchy_, &out_);
  ASSERT_EQ(1u, out_.size());
  EXPECT_TRUE(out_[0].mask.empty());
  EXPECT_EQ(cv::Point(0, 0), out_[0].origin);
  ASSERT_EQ(1u, out_[0].placements.size()) << "later nodes still add their placements";
  EXPECT_EQ(1u, out_[0].placements[0].kind);
}

TEST_F(RegionTemplatesTest, AMatrixThatIsNotTwoByThreeRaisesTheImageLibrarysError) {
  hierarchy_.basicInfos["pad"] = regionOf("", 2);
  hierarchy_.nodes["pad"].push_back(nodeOf(0, "pad", {0, 0, 4, 4}, cv::Mat::eye(2, 2, CV_64F)));
  EXPECT_THROW(pcb::buildRegionTemplates(hierarchy_, &out_), cv::Exception);
}

TEST_F(RegionTemplatesTest, TheOutputIsReplaced) {
  // Even a hierarchy without nodes must clear what the list held.
  out_.emplace_back();
  out_.back().name = "stale";
  pcb::buildRegionTemplates(hierarchy_, &out_);
  EXPECT_TRUE(out_.empty());
}

// The measure walks as the build does: the same templates, every placement
// (the unplaced first node of a template without area among them), and the
// pixels of the masks the build draws.
TEST_F(RegionTemplatesTest, TheMeasureFindsWhatTheBuildAllocates) {
  hierarchy_.basicInfos["pad"] = regionOf("", 2, {kSquare});
  hierarchy_.basicInfos["via"] = regionOf("", 2);
  hierarchy_.basicInfos["text"] = regionOf("", 1);
  HierarchyNode top = nodeOf(1, "", {0, 0, 30, 40});
  top.children["pad"] = {nodeOf(2, "pad", {5, 5, 10, 10}), nodeOf(2, "text", {0, 0, 5, 5})};
  // The node of width 0 is visited before its sibling, so via gets a template with no mask pixels
  // and no placement for that node; the sibling is still placed.
  top.children["via"] = {nodeOf(2, "via", {1, 1, 4, 4}), nodeOf(2, "via", {0, 0, 0, 7})};
  hierarchy_.nodes["pad"] = {top};
  hierarchy_.nodes["gone"] = {nodeOf(1, "", {0, 0, 3, 3})};
  pcb::buildRegionTemplates(hierarchy_, &out_);
  const pcb::RegionTemplateSize size = pcb::measureRegionTemplates(hierarchy_);
  double pixels = 0.0;
  std::size_t placements = 0;
  for (const RegionTemplate& t : out_) {
    pixels += static_cast<double>(t.mask.total());
    placements += t.placements.size();
  }
  EXPECT_EQ(out_.size(), size.templates);
  // The build places the top pad node, its pad child and the 4 by 4 via, three in all; the measure
  // counts the unplaced via too, making four. The pixels are 30 * 40 = 1200, all from pad.
  EXPECT_EQ(placements + 1, size.placements);
  EXPECT_EQ(pixels, size.maskPixels);
  EXPECT_EQ("pad", size.largest.name);
  EXPECT_EQ(30.0, size.largest.width);
  EXPECT_EQ(40.0, size.largest.height);
}

}  // namespace
