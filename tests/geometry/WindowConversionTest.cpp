/*
 * Checks the conversion of one window: its box and control points are scaled, each part's contour
 * becomes a line resampled every 1.5 along its length with the end point kept, and control points
 * and item points are located on that line. Positions therefore count resampled points, not the
 * contour's own. Control points that cannot be placed are reported on standard output, which some
 * of the tests capture and compare.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "geometry/WindowConversion.h"

namespace {

using Points = std::vector<cv::Point2f>;

ScratchVector<cv::Point2f> listOf(const Points& points) {
  return ScratchVector<cv::Point2f>(points.begin(), points.end());
}

WindowPart partOf(const Points& contour, const Points& controls) {
  WindowPart part;
  part.partFlag = 7;
  part.contour = listOf(contour);
  part.controlPoints = listOf(controls);
  return part;
}

PartItem itemOf(std::uint32_t value, const Points& points) {
  PartItem item;
  item.value = value;
  item.points = listOf(points);
  return item;
}

ReferenceWindow windowOf(std::uint32_t id, std::vector<WindowPart> parts) {
  ReferenceWindow window;
  window.id = id;
  // The parts arrive by value, so they can be moved out instead of copied.
  for (WindowPart& part : parts) window.parts.push_back(std::move(part));
  return window;
}

// Converts and returns what was written to standard output.
std::string convertCapturing(const ReferenceWindow& source, WindowGeometry* target, float scale) {
  // Capture must begin before the call and be ended after it, as gtest allows only one capture of
  // standard output at a time.
  testing::internal::CaptureStdout();
  pcb::convertWindow(source, target, scale);
  return testing::internal::GetCapturedStdout();
}

// What precedes the window id in the report of an unplaced control point. Byte escapes keep the
// comparison independent of the encoding of the source.
const std::string kNotOnContour =
    "\xBF\xD8\xD6\xC6\xB5\xE3\xB2\xBB\xD4\xDA\xC2\xD6\xC0\xAA\xC9\xCF win_id = ";

void expectPosition(LinePosition expected, LinePosition actual) {
  EXPECT_EQ(expected.segment, actual.segment);
  EXPECT_NEAR(expected.t, actual.t, 1e-5f);
}

TEST(ConvertWindowTest, CopiesWordsAndScalesBoxAndControlPoints) {
  ReferenceWindow source = windowOf(5, {});
  source.second = 9;
  source.roi = {1, 2, 3, 4};
  source.parts.push_back(partOf({{0, 0}, {5, 0}}, {{1, 0}, {2, 0}}));
  source.parts.push_back(partOf({{0, 1}, {5, 1}}, {{3, 1}}));
  WindowGeometry target;
  pcb::convertWindow(source, &target, 2.0f);
  EXPECT_EQ(5u, target.id);
  EXPECT_EQ(9u, target.second);
  EXPECT_EQ(cv::Rect2f(2, 4, 6, 8), target.roi);
  // The control points of both parts, scaled, form one list in part order.
  EXPECT_EQ((Points{{2, 0}, {4, 0}, {6, 2}}),
            Points(target.controlPoints.begin(), target.controlPoints.end()));
  EXPECT_TRUE(target.extraList.empty());
}

TEST(ConvertWindowTest, OneLinePerPartInPartOrder) {
  const ReferenceWindow source =
      windowOf(1, {partOf({{0, 0}, {3, 0}}, {}), partOf({}, {}), partOf({{0, 0}, {0, 3}}, {})});
  WindowGeometry target;
  pcb::convertWindow(source, &target, 1.0f);
  // The part without a contour still gets a line, so line i belongs to part i.
  ASSERT_EQ(3u, target.lines.lines.size());
  EXPECT_EQ(3, target.lines.count);
  for (int i = 0; i < 3; ++i) {
    const ContourLine& line = target.lines.lines[i];
    EXPECT_EQ(i, line.index);
    EXPECT_EQ(7, line.partFlag);
    EXPECT_EQ(-1, line.label);
  }
  const ContourLine& first = target.lines.lines[0];
  // Length 3 at steps of 1.5 gives points at 0, 1.5 and 3.
  ASSERT_EQ(3u, first.points.size());
  EXPECT_EQ(cv::Point2f(1.5f, 0), first.points[1].pos);
  EXPECT_EQ(cv::Point2f(1, 0), first.points[1].dir);
  EXPECT_FLOAT_EQ(3.0f, first.length);
  EXPECT_TRUE(target.lines.lines[1].points.empty());
}

TEST(ConvertWindowTest, RepeatedContourPointsAreDropped) {
  // On the kept duplicate the control point would land on a zero-length
  // segment with a fraction that is not a number and fail every tolerance.
  const ReferenceWindow source = windowOf(1, {partOf({{0, 0}, {0, 0}, {1, 0}}, {{0, 0}})});
  WindowGeometry target;
  EXPECT_EQ("", convertCapturing(source, &target, 1.0f));
  const ContourLine& line = target.lines.lines[0];
  // Points (0, 0) and (1, 0) remain; the length of 1 is shorter than a step, so there is nothing
  // between the ends.
  ASSERT_EQ(2u, line.points.size());
  expectPosition({0, 0}, line.positions[0]);
}

TEST(ConvertWindowTest, ControlPointsAreLocatedWithWideningTolerances) {
  struct Case {
    const char* name;
    cv::Point2f control;
    LinePosition expected;
    bool reported;
  };
  // On (0,0)-(30,0) resampled to 21 points, arc 10 is (6, 1/1.5).
  const Case cases[] = {
      {"on the contour", {10, 0}, {6, 1.0f / 1.5f}, false},
      {"half a pixel away", {10, 0.5f}, {6, 1.0f / 1.5f}, false},
      {"100 pixels away", {10, 100}, {6, 1.0f / 1.5f}, false},
      {"300 pixels away", {10, 300}, {-1, 0}, true},
  };
  // 10 / 1.5 = 6.67, so the place is two thirds along segment 6, which runs from 9 to 10.5.
  // Distance off the contour does not change it until the widest tolerance is passed, somewhere
  // between 100 and 300.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The unsigned id 0xFFFFFFFE is printed as a signed number, hence -2 in the report.
    const ReferenceWindow source = windowOf(0xFFFFFFFEu, {partOf({{0, 0}, {30, 0}}, {c.control})});
    WindowGeometry target;
    const std::string out = convertCapturing(source, &target, 1.0f);
    EXPECT_EQ(c.reported ? kNotOnContour + "-2\n" : "", out);
    ASSERT_EQ(1u, target.lines.lines[0].positions.size());
    expectPosition(c.expected, target.lines.lines[0].positions[0]);
  }
}

TEST(ConvertWindowTest, AnEmptyContourPlacesNothing) {
  WindowPart part = partOf({}, {{1, 1}, {2, 2}});
  part.items.push_back(itemOf(3, {{0, 0}, {1, 0}, {2, 0}}));
  std::vector<WindowPart> parts;
  parts.push_back(std::move(part));
  const ReferenceWindow source = windowOf(12, std::move(parts));
  WindowGeometry target;
  // One report for each control point and none for the item, whose triple is still added with
  // unplaced positions.
  EXPECT_EQ(kNotOnContour + "12\n" + kNotOnContour + "12\n",
            convertCapturing(source, &target, 1.0f));
  const ContourLine& line = target.lines.lines[0];
  ASSERT_EQ(2u, line.positions.size());
  expectPosition({-1, 0}, line.positions[0]);
  expectPosition({-1, 0}, line.positions[1]);
  ASSERT_EQ(1u, line.triples.size());
  expectPosition({-1, 0}, line.triples[0].a);
  expectPosition({-1, 0}, line.triples[0].c);
}

TEST(ConvertWindowTest, PositionsReferToTheResampledPoints) {
  // The control point sits at arc length 3.0; resampled, that is point 2.
  const ReferenceWindow source = windowOf(1, {partOf({{0, 0}, {2, 0}, {2, 2}}, {{2, 1}})});
  WindowGeometry target;
  pcb::convertWindow(source, &target, 1.0f);
  const ContourLine& line = target.lines.lines[0];
  ASSERT_EQ(4u, line.points.size());
  // The points lie at arc lengths 0, 1.5, 3 and 4, the last step being shorter. On the contour as
  // given, the same place would be segment 1, fraction 0.5.
  expectPosition({2, 0}, line.positions[0]);
}

TEST(ConvertWindowTest, TriplesOnClosedAndOpenContours) {
  struct Case {
    const char* name;
    Points contour;
    LinePosition a, b, c;
  };
  // The closed square of side 3 resamples to 9 points; the open path to 7.
  const Case cases[] = {
      {"closed: an item ending at the start ends at the last point",
       {{0, 0}, {3, 0}, {3, 3}, {0, 3}, {0, 0}},
       {1, 0},
       {3, 0},
       {8, 0}},
      {"open: an item ending at the start stays there",
       {{0, 0}, {3, 0}, {3, 3}, {0, 3}},
       {1, 0},
       {3, 0},
       {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowPart part = partOf(c.contour, {});
    // The first three points form the triple; (9, 9) has no effect. They lie at arc lengths 1.5,
    // 4.5 and 0, so at points 1, 3 and 0. On the closed contour, 12 long, the start is also the
    // end, point 12 / 1.5 = 8, which keeps the triple in ascending order.
    part.items.push_back(itemOf(42, {{1.5f, 0}, {3, 1.5f}, {0, 0}, {9, 9}}));
    // Two points cannot fill a, b and c.
    part.items.push_back(itemOf(43, {{1.5f, 0}, {3, 1.5f}}));
    std::vector<WindowPart> parts;
    parts.push_back(std::move(part));
    WindowGeometry target;
    pcb::convertWindow(windowOf(1, std::move(parts)), &target, 1.0f);
    const ContourLine& line = target.lines.lines[0];
    ASSERT_EQ(1u, line.triples.size()) << "an item of two points is skipped";
    expectPosition(c.a, line.triples[0].a);
    expectPosition(c.b, line.triples[0].b);
    expectPosition(c.c, line.triples[0].c);
    EXPECT_EQ(42u, line.triples[0].value);
  }
}

TEST(ConvertWindowTest, FeaturesCarryOverOnlyTheirGeometryAndWords) {
  // Fields that must stay behind, such as pair and block, get values unlike their defaults too, so
  // copying them would fail the checks.
  WindowFeature feature;
  feature.header = {1, 2, 3};
  feature.boundary = listOf({{1, 1}});
  feature.center = {2, 3};
  feature.size = 4;
  feature.polygons.push_back(listOf({{1, 2}, {3, 4}}));
  feature.wordsA = {5};
  feature.wordsB = {6, 7};
  feature.corners = listOf({{1, 0}, {0, 1}});
  feature.width = 1.5f;
  feature.code = 8;
  feature.pair = {1, 1, 1, 1, 1, 1, 1, 1};
  feature.polygonsB.push_back(listOf({{1, 1}}));
  feature.block.fill(9);
  feature.polygonsC.push_back(listOf({{1, 1}}));
  feature.wordsC = {10};
  feature.trail = listOf({{4, 4}});
  ReferenceWindow source = windowOf(1, {});
  source.features.push_back(feature);
  WindowGeometry target;
  pcb::convertWindow(source, &target, 2.0f);
  ASSERT_EQ(1u, target.features.size());
  const WindowFeature& out = target.features[0];
  EXPECT_EQ((std::array<std::uint32_t, 3>{1, 2, 3}), out.header);
  EXPECT_EQ(listOf({{2, 2}}), out.boundary);
  EXPECT_EQ(cv::Point2f(4, 6), out.center);
  // Lengths such as size and width are scaled along with the points; header, code and the word
  // lists are not.
  EXPECT_EQ(8.0f, out.size);
  ASSERT_EQ(1u, out.polygons.size());
  EXPECT_EQ(listOf({{2, 4}, {6, 8}}), out.polygons[0]);
  EXPECT_EQ(feature.wordsA, out.wordsA);
  EXPECT_EQ(feature.wordsB, out.wordsB);
  EXPECT_EQ(listOf({{2, 0}, {0, 2}}), out.corners);
  EXPECT_EQ(3.0f, out.width);
  EXPECT_EQ(8u, out.code);
  EXPECT_EQ(listOf({{8, 8}}), out.trail);
  EXPECT_EQ((std::array<std::uint8_t, 8>{}), out.pair);
  EXPECT_TRUE(out.polygonsB.empty());
  EXPECT_EQ((std::array<std::uint8_t, 16>{}), out.block);
  EXPECT_TRUE(out.polygonsC.empty());
  EXPECT_TRUE(out.wordsC.empty());
  EXPECT_TRUE(out.sparePolygons.empty());
}

}  // namespace
