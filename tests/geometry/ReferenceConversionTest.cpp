/*
 * Runs reference records through the conversion and checks the geometry that comes out: region
 * masks with holes cut into them, a painted value image, flattened step points, windows and their
 * labels. Small builders make the record and the panel, and the later tests start from fullRecord
 * or labelledRecord and break one part of it to make a chosen step fail. The early tests compare
 * with numbers worked out by hand. The later ones compare two routes to the same result: filling
 * every hole, calling conversion and labels in turn, or deriving on one thread. Errors are
 * compared by their text, so the order in which steps fail is part of what is held fixed.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <vector>

#include "geometry/LineComponentLabels.h"
#include "geometry/PixelRounding.h"
#include "geometry/ReferenceConversion.h"
#include "platform/ParallelLoop.h"
#include "support/TempFolder.h"

namespace {

using Points = std::vector<cv::Point2f>;
using Group = std::vector<Points>;

// Filled shapes include both border coordinates, so square(0, 0, 9, 9) covers 10 x 10 = 100
// pixels, not 81. The pixel counts below rest on this.
Points square(float left, float top, float right, float bottom) {
  return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

// Takes width before height, while cv::Mat::zeros takes rows before columns.
cv::Mat panel(int width, int height) { return cv::Mat::zeros(height, width, CV_8UC1); }

// Takes x before y, while cv::Mat::at takes the row first. The image must hold single bytes,
// because at<std::uint8_t> reads one byte per column.
std::uint8_t at(const cv::Mat& image, int x, int y) { return image.at<std::uint8_t>(y, x); }

TEST(ConvertTest, AnEmptyRecordGivesEmptyListsAndAPlainValueImage) {
  ReferenceData record;
  record.scale = 2.0f;
  ReferenceGeometry geometry;
  pcb::convertReferenceGeometry(record, panel(8, 6), &geometry);
  EXPECT_EQ(2.0f, geometry.scale);
  EXPECT_EQ(2.0f / 25.4f, geometry.scalePerMm);
  EXPECT_TRUE(geometry.regionMasks.empty());
  EXPECT_TRUE(geometry.regionTemplates.empty());
  EXPECT_TRUE(geometry.windows.empty());
  EXPECT_TRUE(geometry.drills.empty());
  EXPECT_TRUE(geometry.stepPoints.empty());
  EXPECT_TRUE(geometry.stepPolygons.empty());
  ASSERT_EQ(cv::Size(8, 6), geometry.valueImage.size());
  EXPECT_EQ(CV_8UC1, geometry.valueImage.type());
  // 48 is all of the 8 x 6 pixels: with no polyline to paint, each keeps the neutral 128.
  EXPECT_EQ(48, cv::countNonZero(geometry.valueImage == 128));
  EXPECT_FALSE(geometry.stamp.loaded);
}

// A mask covers just the bounding box of its group, clipped to the image, and origin says where
// that box lies. A group with nothing inside the image gives an empty mask at origin (0, 0), not
// an error.
TEST(MakeRegionMaskTest, ClippingAndRounding) {
  struct Case {
    const char* name;
    Group group;
    cv::Point origin;
    cv::Size size;
  };
  // Sizes count both ends. For "inside", columns 2 to 5 give width 4 and rows 3 to 4 give height
  // 2. For "clipped to the image", columns 7 to 12 stop at 9 and rows 8 to 14 stop at 9, which
  // leaves 3 x 2. In the -0.7 case, truncating after adding a half would give column 0 and a mask
  // one pixel wide; rounding away from zero gives -1 and no mask.
  const Case cases[] = {
      {"inside", {square(2, 3, 5, 4)}, {2, 3}, {4, 2}},
      {"ties round away from zero", {square(2.5f, 2.5f, 5, 5)}, {3, 3}, {3, 3}},
      {"reaching the last column", {square(7, 0, 9, 1)}, {7, 0}, {3, 2}},
      {"clipped to the image", {square(7, 8, 12, 14)}, {7, 8}, {3, 2}},
      {"clipped at the top left", {square(-3, -2, 1, 1)}, {0, 0}, {2, 2}},
      {"left of the image", {square(-5, 0, -2, 3)}, {0, 0}, {0, 0}},
      {"above the image", {square(0, -5, 3, -2)}, {0, 0}, {0, 0}},
      {"-0.7 rounds to -1, outside", {{{-0.7f, 1}, {-0.7f, 4}}}, {0, 0}, {0, 0}},
      {"no points", {{}}, {0, 0}, {0, 0}},
      {"no polygons", {}, {0, 0}, {0, 0}},
      {"union of the group's polygons", {square(1, 1, 2, 2), square(5, 6, 6, 7)}, {1, 1}, {6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegionMask mask;
    // Starts from an origin that no case expects, so the cases with an empty mask also prove that
    // the origin is reset and not left as it was.
    mask.origin = {9, 9};
    pcb::makeRegionMask(c.group, 1.0f, {10, 10}, &mask);
    EXPECT_EQ(c.origin, mask.origin);
    EXPECT_EQ(c.size, mask.mask.size());
    if (!mask.mask.empty()) {
      EXPECT_EQ(CV_8UC1, mask.mask.type());
      // In each case with a mask, the top left pixel of the clipped box belongs to a polygon, so
      // it must be filled.
      EXPECT_EQ(255, at(mask.mask, 0, 0));
    }
  }
}

TEST(MakeRegionMaskTest, FillsOnlyInsideThePolygons) {
  RegionMask mask;
  // At scale 2 the squares cover columns 2 to 4 by rows 2 to 4, and columns 10 to 12 by rows 12 to
  // 14. Their common box is 12 - 2 + 1 = 11 wide and 14 - 2 + 1 = 13 high, and each square fills 3
  // x 3 = 9 pixels of it.
  pcb::makeRegionMask({square(1, 1, 2, 2), square(5, 6, 6, 7)}, 2.0f, {20, 20}, &mask);
  EXPECT_EQ(cv::Point(2, 2), mask.origin);
  EXPECT_EQ(cv::Size(11, 13), mask.mask.size());
  EXPECT_EQ(9 + 9, cv::countNonZero(mask.mask));
  // Mask pixel (5, 5) is image pixel (7, 7), in the gap between the squares: the union of the
  // boxes sets the size of the mask, not what is filled.
  EXPECT_EQ(0, at(mask.mask, 5, 5));
}

// Holes round ties to even, while the region masks they are cut from round ties away from zero, so
// the two roundings must not be merged into one.
TEST(ConvertTest, ExclusionPolygonsCutHolesRoundedToEven) {
  ReferenceData record;
  record.scale = 1.0f;
  record.regionGroups = {{square(0, 0, 9, 9)}, {square(20, 20, 29, 29)}, {square(40, 40, 45, 45)}};
  // 2.5 and 4.5 round to 2 and 4; -0.7 rounds to -1, off the mask.
  record.outlines = {
      square(2.5f, 2.5f, 4.5f, 4.5f), square(22, 22, 24, 24), {{-0.7f, 0}, {-0.7f, 9}}};
  ReferenceGeometry geometry;
  pcb::convertReferenceGeometry(record, panel(50, 50), &geometry);
  ASSERT_EQ(3u, geometry.regionMasks.size());
  const cv::Mat& first = geometry.regionMasks[0].mask;
  // The hole covers 2 to 4 both ways, border included, which takes 9 of the 100 pixels. Rounding
  // away from zero would make it 3 to 5, clearing (5, 5) and leaving (2, 2) filled.
  EXPECT_EQ(0, at(first, 2, 2));
  EXPECT_EQ(0, at(first, 4, 4));
  EXPECT_EQ(255, at(first, 5, 5));
  EXPECT_EQ(255, at(first, 1, 1));
  // Column 0 stays filled because the third outline rounds to column -1. Rounding it to 0 would
  // cut this pixel.
  EXPECT_EQ(255, at(first, 0, 5));
  EXPECT_EQ(100 - 9, cv::countNonZero(first));
  const cv::Mat& second = geometry.regionMasks[1].mask;
  EXPECT_EQ(cv::Point(20, 20), geometry.regionMasks[1].origin);
  // Outlines are in panel coordinates, so the hole that starts at (22, 22) must be moved by the
  // mask's origin (20, 20) to start at (2, 2).
  EXPECT_EQ(0, at(second, 2, 2));
  EXPECT_EQ(100 - 9, cv::countNonZero(second));
  EXPECT_EQ(36, cv::countNonZero(geometry.regionMasks[2].mask)) << "no hole overlaps it";
}

TEST(ConvertTest, MarkedPolylinesPaintTheValueImage) {
  struct Case {
    const char* name;
    std::uint32_t mark;
    int value;
  };
  // The mark is read as a signed 32-bit number, 128 is added and the sum is held to 0..255. So 200
  // gives 328 and then 255, and 0xFFFFFFFF is -1 and gives 127. Adding 128 to 0x7FFFFFFF passes
  // the signed limit and comes out negative, hence 0 and not 255.
  const Case cases[] = {
      {"-128 is 0", static_cast<std::uint32_t>(-128), 0},
      {"127 is 255", 127, 255},
      {"200 saturates", 200, 255},
      {"-1 is 127", 0xFFFFFFFFu, 127},
      {"the largest word wraps negative", 0x7FFFFFFFu, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReferenceData record;
    record.scale = 1.0f;
    record.markedPolylineGroups = {{{c.mark, square(1, 1, 3, 3)}}};
    ReferenceGeometry geometry;
    pcb::convertReferenceGeometry(record, panel(6, 6), &geometry);
    EXPECT_EQ(c.value, at(geometry.valueImage, 2, 2));
    EXPECT_EQ(128, at(geometry.valueImage, 5, 5));
  }
}

TEST(ConvertTest, MarkedPolylinesAddAHalfAndTruncateAndLaterItemsWin) {
  ReferenceData record;
  record.scale = 1.0f;
  // The first item lies on column 0, rows 1 to 3. The second covers columns 0 to 3 and rows 5 to
  // 7, and the third covers columns 2 to 4 and rows 6 to 8, so the last two overlap on columns 2
  // and 3 of rows 6 and 7.
  record.markedPolylineGroups = {
      // -0.7 goes to 0, 2.5 to 3.
      {{1, {{-0.7f, 1}, {-0.7f, 3}}}, {2, square(0, 5, 2.5f, 7)}},
      {{3, square(2, 6, 4, 8)}},
  };
  ReferenceGeometry geometry;
  pcb::convertReferenceGeometry(record, panel(10, 10), &geometry);
  const cv::Mat& v = geometry.valueImage;
  EXPECT_EQ(129, at(v, 0, 2));
  EXPECT_EQ(128, at(v, 1, 2));
  EXPECT_EQ(130, at(v, 1, 5));
  // Column 3 is painted just because 2.5 goes to 3; rounding to even would stop at column 2 and
  // leave 128 here.
  EXPECT_EQ(130, at(v, 3, 5));
  // Both squares cover this pixel. It holds 128 + 3 from the later group, so groups must be
  // painted in the order of the record.
  EXPECT_EQ(131, at(v, 3, 6));
}

TEST(ConvertTest, StepPointsAndPolygonsAreScaled) {
  ReferenceData record;
  record.scale = 2.0f;
  StepPoint a;
  a.kind = 7;
  a.x = 1;
  a.y = 2;
  a.extra = {3, 4, 5, 6};
  StepPoint b = a;
  b.kind = -1;
  b.x = 10;
  // Groups of step points are joined into one list in order: {a}, {} and {b, a} become a, b, a,
  // and the empty group leaves no trace. Coordinates and the extra values are scaled, but kind is
  // copied as it is, even when negative.
  record.stepPoints = {{a}, {}, {b, a}};
  record.stepPolygons = {{{1, 1}, {2, 3}}, {}};
  ReferenceGeometry geometry;
  pcb::convertReferenceGeometry(record, panel(4, 4), &geometry);
  ASSERT_EQ(3u, geometry.stepPoints.size());
  EXPECT_EQ(7, geometry.stepPoints[0].kind);
  EXPECT_EQ(2.0f, geometry.stepPoints[0].x);
  EXPECT_EQ(4.0f, geometry.stepPoints[0].y);
  EXPECT_EQ((std::array<float, 4>{6, 8, 10, 12}), geometry.stepPoints[0].extra);
  EXPECT_EQ(-1, geometry.stepPoints[1].kind);
  EXPECT_EQ(20.0f, geometry.stepPoints[1].x);
  EXPECT_EQ(7, geometry.stepPoints[2].kind);
  ASSERT_EQ(2u, geometry.stepPolygons.size());
  EXPECT_EQ((ScratchVector<cv::Point2f>{{2, 2}, {4, 6}}), geometry.stepPolygons[0]);
  // Unlike the groups of points, an empty step polygon keeps its place, so polygon indexes stay
  // those of the record.
  EXPECT_TRUE(geometry.stepPolygons[1].empty());
}

// Fills each list the conversion reads, so that a later, smaller record can show what gets
// replaced. The node and the basic info share the key "pad", and tests that need the template step
// to fail swap this node's transform for a 3 x 3 one.
ReferenceData fullRecord(int windows) {
  ReferenceData record;
  record.scale = 1.0f;
  for (int i = 0; i < windows; ++i) {
    ReferenceWindow window;
    window.id = static_cast<std::uint32_t>(i);
    WindowPart part;
    part.contour = {{0, 0}, {3, 0}};
    window.parts.push_back(part);
    record.windows.push_back(window);
  }
  record.regionGroups = {{square(0, 0, 3, 3)}, {square(5, 5, 6, 6)}};
  // Mark 5 paints 128 + 5 = 133, the value the second conversion is checked against.
  record.markedPolylineGroups = {{{5, square(0, 0, 2, 2)}}};
  record.stepPoints = {{StepPoint{}, StepPoint{}}};
  record.stepPolygons = {{{1, 1}}, {{2, 2}}};
  ClassifiedDrill drill;
  drill.radius = 1;
  record.drills = {drill, drill};
  BasicInfo pad;
  pad.value = 2;
  record.hierarchy.basicInfos["pad"] = pad;
  HierarchyNode node;
  node.name = "pad";
  node.box = {0, 0, 4, 4};
  node.transform = (cv::Mat_<double>(2, 3) << 1, 0, 0, 0, 1, 0);
  record.hierarchy.nodes["pad"] = {node};
  return record;
}

TEST(ConvertTest, WindowsAreConvertedIntoTheirOwnPlaces) {
  ReferenceGeometry geometry;
  pcb::convertReferenceGeometry(fullRecord(100), panel(10, 10), &geometry);
  ASSERT_EQ(100u, geometry.windows.size());
  for (std::uint32_t i = 0; i < 100; ++i) {
    // Each id equals its index in the record, so a window stored in another one's place shows up
    // here.
    EXPECT_EQ(i, geometry.windows[i].id);
    EXPECT_EQ(3u, geometry.windows[i].lines.lines[0].points.size());
  }
}

TEST(ConvertTest, ASecondConversionReplacesEverything) {
  pcbtest::ScopedWorkingFolder folder;
  ReferenceGeometry geometry;
  pcb::convertReferenceGeometry(fullRecord(3), panel(10, 10), &geometry);
  ASSERT_EQ(3u, geometry.windows.size());
  ASSERT_EQ(2u, geometry.regionMasks.size());
  ASSERT_EQ(1u, geometry.regionTemplates.size());
  ASSERT_EQ(2u, geometry.drills.size());
  ASSERT_EQ(2u, geometry.stepPoints.size());
  ASSERT_EQ(2u, geometry.stepPolygons.size());
  // Copying a cv::Mat shares its pixels, so this keeps hold of the first image's buffer and would
  // show any later painting into it.
  const cv::Mat firstValues = geometry.valueImage;

  ReferenceData smaller;
  smaller.scale = 1.0f;
  // The one window has no parts, so the lines that the first conversion left in windows[0] must be
  // gone, not merely overwritten where new ones exist.
  smaller.windows.resize(1);
  smaller.stepPolygons = {{{1, 1}, {2, 2}, {3, 3}}};
  pcb::convertReferenceGeometry(smaller, panel(5, 5), &geometry);
  EXPECT_EQ(1u, geometry.windows.size());
  EXPECT_TRUE(geometry.windows[0].lines.lines.empty());
  EXPECT_TRUE(geometry.regionMasks.empty());
  EXPECT_TRUE(geometry.regionTemplates.empty());
  EXPECT_TRUE(geometry.drills.empty());
  EXPECT_TRUE(geometry.stepPoints.empty());
  ASSERT_EQ(1u, geometry.stepPolygons.size());
  EXPECT_EQ(3u, geometry.stepPolygons[0].size());
  EXPECT_EQ(cv::Size(5, 5), geometry.valueImage.size());
  EXPECT_EQ(25, cv::countNonZero(geometry.valueImage == 128));
  EXPECT_EQ(133, at(firstValues, 1, 1)) << "the earlier value image is not painted over";
}

TEST(ConvertTest, AnErrorInsideARegionMaskIsRaisedAfterTheLoop) {
  ReferenceData record;
  record.scale = 1.0f;
  // The image library refuses to fill an empty polygon.
  record.regionGroups.resize(8, {square(0, 0, 3, 3)});
  // The group keeps its good square beside the empty polygon. With no points at all its box would
  // be empty and the mask would come back empty without an error, so the fill that raises would
  // not be reached.
  record.regionGroups[5].push_back({});
  ReferenceGeometry geometry;
  EXPECT_THROW(pcb::convertReferenceGeometry(record, panel(10, 10), &geometry), cv::Exception);
}

TEST(ConvertTest, AHierarchyTransformThatIsNotTwoByThreeLeavesTheConversion) {
  pcbtest::ScopedWorkingFolder folder;
  ReferenceData record = fullRecord(1);
  record.hierarchy.nodes["pad"][0].transform = cv::Mat::eye(3, 3, CV_64F);
  ReferenceGeometry geometry;
  EXPECT_THROW(pcb::convertReferenceGeometry(record, panel(10, 10), &geometry), cv::Exception);
}

// Only the exclusion polygons whose boxes meet a mask are filled into it.
// On random masks and random polygons near them, above, below, beside and
// across them, the masks are pixel for pixel those of filling every polygon.
TEST(ConvertTest, ExclusionsLeftOutOfAMaskTheyMissChangeNoPixel) {
  std::mt19937 generator(77);
  // Places reach beyond the 200 x 200 panel on each side, so some masks are clipped and some are
  // empty.
  std::uniform_real_distribution<float> place(-60.0f, 260.0f);
  std::uniform_real_distribution<float> size(1.0f, 80.0f);
  std::uniform_int_distribution<int> corners(3, 9);
  for (int trial = 0; trial < 200; ++trial) {
    SCOPED_TRACE(trial);
    ReferenceData record;
    record.scale = 1.0f;
    for (int g = 0; g < 3; ++g) {
      const float x = place(generator);
      const float y = place(generator);
      record.regionGroups.push_back({square(x, y, x + size(generator), y + size(generator))});
    }
    for (int k = 0; k < 12; ++k) {
      const float x = place(generator);
      const float y = place(generator);
      const float extent = size(generator);
      Points polygon;
      for (int c = corners(generator); c > 0; --c) {
        // Corners fall at random inside a box of side extent and are joined in the order drawn, so
        // the polygons may be concave or cross themselves.
        polygon.push_back({x + extent * std::generate_canonical<float, 24>(generator),
                           y + extent * std::generate_canonical<float, 24>(generator)});
      }
      record.outlines.push_back(polygon);
    }
    ReferenceGeometry geometry;
    pcb::convertReferenceGeometry(record, panel(200, 200), &geometry);
    std::vector<std::vector<cv::Point>> holes;
    for (const Points& outline : record.outlines) {
      std::vector<cv::Point> hole;
      for (const cv::Point2f& p : outline) {
        // The comparison is pixel for pixel, so the holes must be rounded to even just as the
        // conversion rounds them.
        hole.push_back({pcb::roundHalfToEven(p.x), pcb::roundHalfToEven(p.y)});
      }
      holes.push_back(hole);
    }
    for (std::size_t g = 0; g < record.regionGroups.size(); ++g) {
      RegionMask expected;
      pcb::makeRegionMask(record.regionGroups[g], 1.0f, {200, 200}, &expected);
      // A region wholly off the panel has no pixels to draw into or compare.
      if (expected.mask.empty()) continue;
      // Index -1 draws every hole, whether or not it meets the mask. The offset of minus the
      // origin moves the holes from panel to mask coordinates, and the level limit INT_MAX has no
      // effect without a hierarchy.
      cv::drawContours(expected.mask, holes, -1, cv::Scalar(0), cv::FILLED, cv::LINE_8,
                       cv::noArray(), INT_MAX, -expected.origin);
      const RegionMask& actual = geometry.regionMasks[g];
      ASSERT_EQ(expected.origin, actual.origin);
      EXPECT_EQ(0, cv::countNonZero(expected.mask != actual.mask));
    }
  }
}

// fullRecord with windows whose boxes lie in a 10 x 10 panel, so that they
// are labelled against it.
ReferenceData labelledRecord(int windows) {
  ReferenceData record = fullRecord(windows);
  for (int i = 0; i < windows; ++i) {
    // The boxes start at x from 0 to 4 and y from 0 to 2 and are 4 wide and high, so they end at 8
    // and 6 at most, inside the panel for any number of windows.
    record.windows[i].roi = {static_cast<float>(i % 5), static_cast<float>(i % 3), 4, 4};
    record.windows[i].parts[0].contour = {{0, 1}, {3, 1}, {3, 2}};
  }
  return record;
}

cv::Mat stripedPanel() {
  cv::Mat image = panel(10, 10);
  // row() gives a view onto the image's own pixels, so setTo changes the image itself.
  for (int row : {1, 4, 7}) image.row(row).setTo(255);
  return image;
}

// What a call raises, as text; empty when it raises nothing.
template <class Call>
std::string raisedBy(const Call& call) {
  try {
    call();
  } catch (const cv::Exception& error) {
    return error.what();
  }
  return std::string();
}

// Every window's first line in `got` as in `expected`: its label and its
// points.
void expectSameFirstLines(const ReferenceGeometry& expected, const ReferenceGeometry& got) {
  ASSERT_EQ(expected.windows.size(), got.windows.size());
  for (std::size_t i = 0; i < expected.windows.size(); ++i) {
    SCOPED_TRACE("window " + std::to_string(i));
    const ContourLine& a = expected.windows[i].lines.lines[0];
    const ContourLine& b = got.windows[i].lines.lines[0];
    EXPECT_EQ(a.label, b.label);
    ASSERT_EQ(a.points.size(), b.points.size());
    for (std::size_t k = 0; k < a.points.size(); ++k) EXPECT_EQ(a.points[k].pos, b.points[k].pos);
  }
}

TEST(DeriveTest, GivesWhatTheConversionAndTheLabelsGiveOneAfterTheOther) {
  pcbtest::ScopedWorkingFolder folder;
  const ReferenceData record = labelledRecord(40);
  ReferenceGeometry apart;
  pcb::convertReferenceGeometry(record, stripedPanel(), &apart);
  // Labelling works on the lines already in the geometry, so it has to follow the conversion.
  pcb::labelLineComponents(stripedPanel(), &apart);
  ReferenceGeometry derived;
  pcb::deriveReferenceGeometry(record, stripedPanel(), &derived);
  expectSameFirstLines(apart, derived);
  EXPECT_EQ(apart.regionMasks.size(), derived.regionMasks.size());
  EXPECT_EQ(apart.drills.size(), derived.drills.size());
}

// Releasing each window's source once its geometry is derived changes
// nothing of the geometry nor of what is raised, and leaves no source behind.
TEST(DeriveTest, ReleasingEachWindowOnceDerivedGivesTheSameGeometryAndErrors) {
  pcbtest::ScopedWorkingFolder folder;
  cv::Mat colour;
  cv::cvtColor(stripedPanel(), colour, cv::COLOR_GRAY2BGR);
  const cv::Mat striped = stripedPanel();
  // The cast gives both pointers the same type, without which the braced list has no single
  // element type to loop over.
  for (const cv::Mat* image : {&striped, static_cast<const cv::Mat*>(&colour)}) {
    SCOPED_TRACE(image == &colour ? "the labels fail" : "nothing fails");
    const ReferenceData record = labelledRecord(120);
    ReferenceGeometry kept;
    const std::string expected =
        raisedBy([&] { pcb::deriveReferenceGeometry(record, *image, &kept); });
    // The releasing call empties the windows it is given, so it works on a copy, and record stays
    // whole for the other route.
    ReferenceData released = record;
    ReferenceGeometry derived;
    EXPECT_EQ(expected,
              raisedBy([&] { pcb::deriveReleasingWindows(&released, *image, &derived); }));
    // Also runs when the labels fail: their error comes after the conversion, so both geometries
    // already hold their converted lines. The sources must be released in that case too.
    expectSameFirstLines(kept, derived);
    for (std::size_t i = 0; i < released.windows.size(); ++i) {
      EXPECT_TRUE(released.windows[i].parts.empty()) << "window " << i << " kept its source";
    }
  }
}

// The labels fail on a panel of three channels. Their error comes only after
// the whole conversion, so an error of a later step of the conversion (an
// empty polygon in a region group) is the one raised, as when the labels
// follow the conversion; without it, the labels' own error is.
TEST(DeriveTest, AnErrorOfTheConversionComesBeforeAnErrorOfTheLabels) {
  pcbtest::ScopedWorkingFolder folder;
  cv::Mat colour;
  cv::cvtColor(stripedPanel(), colour, cv::COLOR_GRAY2BGR);
  for (bool maskFails : {true, false}) {
    SCOPED_TRACE(maskFails ? "a region mask fails" : "only the labels fail");
    ReferenceData record = labelledRecord(30);
    if (maskFails) record.regionGroups[1].push_back({});
    ReferenceGeometry apart;
    // When the conversion throws, the labels are not reached, so this text is that of the first
    // step to fail in plain sequence.
    const std::string expected = raisedBy([&] {
      pcb::convertReferenceGeometry(record, colour, &apart);
      pcb::labelLineComponents(colour, &apart);
    });
    // Without this, two routes that both raised nothing would compare equal and the test would
    // prove nothing.
    ASSERT_FALSE(expected.empty());
    ReferenceGeometry derived;
    EXPECT_EQ(expected, raisedBy([&] { pcb::deriveReferenceGeometry(record, colour, &derived); }));
  }
}

// The steps after the windows run beside them. Whichever of them fail, the
// error raised is the one of the steps one after the other on one thread: a
// template (the first step after the windows) before a region mask, a mask
// before the labels, which wait for the whole conversion.
TEST(DeriveTest, TheStepsBesideTheWindowsRaiseWhatTheyRaiseOneAfterTheOther) {
  pcbtest::ScopedWorkingFolder folder;
  cv::Mat colour;
  cv::cvtColor(stripedPanel(), colour, cv::COLOR_GRAY2BGR);
  struct Case {
    const char* name;
    bool templateFails;
    bool maskFails;
    bool labelsFail;
  };
  // The checks after the loop use the positions in this table: 0 and 2 fail in the template, 3 and
  // 4 in a mask, 5 in the labels alone. Keep the order, or change those indexes with it.
  const Case cases[] = {
      {"a template, a mask and the labels", true, true, true},
      {"a template and a mask", true, true, false},
      {"a template and the labels", true, false, true},
      {"a mask and the labels", false, true, true},
      {"a mask", false, true, false},
      {"the labels", false, false, true},
  };
  std::vector<std::string> raised;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReferenceData record = labelledRecord(200);
    if (c.templateFails) record.hierarchy.nodes["pad"][0].transform = cv::Mat::eye(3, 3, CV_64F);
    if (c.maskFails) record.regionGroups[1].push_back({});
    // One branch is a named image and the other a temporary, so the result is a new cv::Mat
    // header, which the reference keeps alive to the end of the loop body.
    const cv::Mat& image = c.labelsFail ? colour : stripedPanel();
    const int before = pcb::loopThreads();
    // With one thread the steps run one after the other, which fixes the expected error. The
    // earlier count is put back before the runs that are compared with it.
    pcb::setLoopThreads(1);
    ReferenceGeometry alone;
    const std::string expected =
        raisedBy([&] { pcb::deriveReferenceGeometry(record, image, &alone); });
    pcb::setLoopThreads(before);
    ASSERT_FALSE(expected.empty());
    // Which step fails first in time can differ from run to run when they run side by side, so one
    // matching run would say little.
    for (int run = 0; run < 5; ++run) {
      ReferenceGeometry beside;
      EXPECT_EQ(expected, raisedBy([&] { pcb::deriveReferenceGeometry(record, image, &beside); }));
    }
    raised.push_back(expected);
  }
  // Equal texts across cases show that the extra failures had no effect, and the unequal ones show
  // that the three steps raise errors that can be told apart.
  EXPECT_EQ(raised[0], raised[2]) << "a template's error comes first";
  EXPECT_NE(raised[0], raised[3]);
  EXPECT_EQ(raised[3], raised[4]) << "a mask's error comes before the labels'";
  EXPECT_NE(raised[4], raised[5]);
}

}  // namespace
