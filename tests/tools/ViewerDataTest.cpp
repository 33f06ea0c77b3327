/*
 * Builds small reference sets in memory, turns them into the viewer's JSON document and compares
 * what can be decoded from it with known geometry. smallSet() supplies the common panel, and the
 * tests that need further windows append them before they call viewerData(). Number arrays are
 * read back through viewer_test::unpackArray, and polylinesOf() joins the start, origin and step
 * arrays into points. Windows and drills are described relative to the corner of their box, while
 * the decoded points are panel coordinates, so the expected numbers are the sum of both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "PackedBytes.h"
#include "pictures/ViewerData.h"

namespace {

using Points = std::vector<cv::Point2f>;
using nlohmann::json;

// The second member of each line point stays zero, as the tests here compare only positions and
// labels.
ContourLine lineThrough(const Points& points, std::int32_t label) {
  ContourLine line;
  for (const cv::Point2f& p : points) line.points.push_back({p, {0, 0}});
  line.label = label;
  return line;
}

// Line points and control points are relative to the corner of `roi`, not to the panel.
WindowGeometry window(std::uint32_t id, cv::Rect2f roi, std::vector<ContourLine> lines,
                      Points controls) {
  WindowGeometry w;
  w.id = id;
  w.roi = roi;
  for (ContourLine& line : lines) w.lines.lines.push_back(std::move(line));
  for (const cv::Point2f& p : controls) w.controlPoints.push_back(p);
  // Gives each window two features whatever its lines are; the {2, 2} expected of "features" comes
  // from here.
  w.features.resize(2);
  return w;
}

// A 300 x 200 panel: two windows, one drill, one raised mark.
ReferenceSet smallSet() {
  ReferenceSet set;
  set.panelImage.value = cv::Mat(200, 300, CV_8UC1, cv::Scalar(0));
  set.geometry.valueImage = cv::Mat(200, 300, CV_8UC1, cv::Scalar(128));
  // The one area that differs from the even 128: columns 10 to 39 and rows 20 to 59 are brighter,
  // which gives one raised mark and no lowered one.
  set.geometry.valueImage(cv::Rect(10, 20, 30, 40)).setTo(200);
  // The fractions are multiples of an eighth (3.125 is 25/8), so rounding to eighths of a pixel
  // keeps them exact and the tests can compare floats for equality.
  set.geometry.windows.push_back(
      window(7, {100.5f, 50.25f, 40, 30},
             {lineThrough({{0, 0}, {10, 0}, {10, 10}}, 2), lineThrough({{1, 1}, {2, 2}}, -1)},
             {{0, 0}, {3.125f, 4.5f}}));
  // A window without lines or control points, to show that an empty window still keeps its place
  // in each array.
  set.geometry.windows.push_back(window(9, {0, 0, 20, 20}, {}, {}));
  DrillGeometry drill;
  drill.id = 3;
  drill.roi = {200, 100, 20, 20};
  // Relative to the drill's box, so the centre lies at 200 + 10 = 210 and 100 + 10 = 110 on the
  // panel.
  drill.center = {10, 10};
  drill.radius = 5;
  drill.outline.lines.push_back(lineThrough({{5, 10}, {10, 5}, {15, 10}, {10, 15}, {5, 10}}, -1));
  set.geometry.drills.push_back(std::move(drill));
  return set;
}

// A polyline set of the data as absolute points, one list per polyline.
std::vector<Points> polylinesOf(const json& packed, float stepsPerPixel) {
  // `start` has one entry more than there are polylines: line i owns the points from start[i] up
  // to, but not including, start[i + 1], and the last entry is the number of points in all.
  // Origins and steps are x, y pairs, hence the factors of two.
  const std::size_t count = packed["count"];
  const auto start = viewer_test::unpackArray<std::uint32_t>(packed["start"], count + 1);
  const auto origin = viewer_test::unpackArray<std::int32_t>(packed["origin"], 2 * count);
  const std::size_t points = start.empty() ? 0 : start.back();
  std::vector<std::int32_t> steps;
  // Steps are stored in 16 or 32 bits for the whole set at once; both end up as 32-bit numbers
  // here, so the decoding below is the same.
  if (packed["wide"]) {
    steps = viewer_test::unpackArray<std::int32_t>(packed["steps"], 2 * points);
  } else {
    const auto narrow = viewer_test::unpackArray<std::int16_t>(packed["steps"], 2 * points);
    steps.assign(narrow.begin(), narrow.end());
  }
  std::vector<Points> lines;
  // When the step array does not have the length that `start` calls for, no line is decoded and
  // the caller's comparison fails instead of the loop reading past the end.
  for (std::size_t line = 0; line < count && steps.size() == 2 * points; ++line) {
    Points out;
    // A running sum in whole steps: each step is added before its point is written, so the first
    // point is the origin plus its own first step. At 8 steps per pixel, x = 804 gives 100.5, and
    // a further step of 80 gives 884, which is 110.5.
    std::int32_t x = origin[2 * line], y = origin[2 * line + 1];
    for (std::size_t i = start[line]; i < start[line + 1]; ++i) {
      x += steps[2 * i];
      y += steps[2 * i + 1];
      out.emplace_back(x / stepsPerPixel, y / stepsPerPixel);
    }
    lines.push_back(out);
  }
  return lines;
}

TEST(ViewerDataTest, HoldsTheWindowsWithTheirBoxesCountsAndLines) {
  const json data = pcb::tool::viewerData(smallSet(), {"board"});
  EXPECT_EQ("board", data["title"]);
  EXPECT_TRUE(data["generation"].is_null()) << "an unsealed set";
  ReferenceSet sealed = smallSet();
  sealed.geometry.generation = "9df784f6e0d0a1786d93189e5c3bbef5";
  EXPECT_EQ(sealed.geometry.generation, pcb::tool::viewerData(sealed, {"board"})["generation"]);
  EXPECT_EQ(300, data["panel"]["width"]);
  EXPECT_EQ(200, data["panel"]["height"]);
  const json& w = data["windows"];
  ASSERT_EQ(2, w["count"]);
  EXPECT_EQ((std::vector<std::uint32_t>{7, 9}),
            viewer_test::unpackArray<std::uint32_t>(w["id"], 2));
  EXPECT_EQ((std::vector<float>{100.5f, 50.25f, 40, 30, 0, 0, 20, 20}),
            viewer_test::unpackArray<float>(w["roi"], 8));
  EXPECT_EQ((std::vector<std::uint32_t>{2, 2}),
            viewer_test::unpackArray<std::uint32_t>(w["features"], 2));
  // Window 7 has lines of three and two points, five together; control points are not counted.
  EXPECT_EQ((std::vector<std::uint32_t>{5, 0}),
            viewer_test::unpackArray<std::uint32_t>(w["points"], 2));
  EXPECT_EQ((std::vector<std::uint32_t>{0, 2, 2}),
            viewer_test::unpackArray<std::uint32_t>(w["lineStart"], 3));
  // One label for each line, not for each window.
  EXPECT_EQ((std::vector<std::int32_t>{2, -1}),
            viewer_test::unpackArray<std::int32_t>(w["label"], 2));
  const float steps = data["stepsPerPixel"];
  // Panel pixels, to the nearest eighth pixel.
  EXPECT_EQ((std::vector<Points>{{{100.5f, 50.25f}, {110.5f, 50.25f}, {110.5f, 60.25f}},
                                 {{101.5f, 51.25f}, {102.5f, 52.25f}}}),
            polylinesOf(w["lines"], steps));
  // One list of control points for each window, so window 9 contributes an empty one.
  EXPECT_EQ((std::vector<Points>{{{100.5f, 50.25f}, {103.625f, 54.75f}}, {}}),
            polylinesOf(w["controls"], steps));
}

TEST(ViewerDataTest, HoldsDrillsMarksAndATilePyramidOfThePanel) {
  const json data = pcb::tool::viewerData(smallSet(), {"board"});
  const json& d = data["drills"];
  ASSERT_EQ(1, d["count"]);
  EXPECT_EQ((std::vector<float>{210, 110}), viewer_test::unpackArray<float>(d["centre"], 2));
  EXPECT_EQ((std::vector<float>{5}), viewer_test::unpackArray<float>(d["radius"], 1));
  const std::vector<Points> outline = polylinesOf(d["outlines"], data["stepsPerPixel"]);
  ASSERT_EQ(1u, outline.size());
  EXPECT_EQ((Points{{205, 110}, {210, 105}, {215, 110}, {210, 115}, {205, 110}}), outline[0]);
  const std::vector<Points> raised = polylinesOf(data["raisedMarks"], data["stepsPerPixel"]);
  // Only the extremes are compared, so the test does not depend on the point at which the outline
  // starts or on its direction.
  ASSERT_EQ(1u, raised.size());
  // The outline runs through the centres of the area's edge pixels.
  cv::Point2f low = raised[0].front(), high = raised[0].front();
  for (const cv::Point2f& p : raised[0]) {
    low = {std::min(low.x, p.x), std::min(low.y, p.y)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y)};
  }
  EXPECT_EQ(cv::Point2f(10, 20), low);
  // The far edge is the last pixel inside the area: 10 + 30 - 1 = 39 and 20 + 40 - 1 = 59.
  EXPECT_EQ(cv::Point2f(39, 59), high);
  EXPECT_EQ(0, data["loweredMarks"]["count"]);
  EXPECT_EQ(512, data["tiles"]["size"]);
  // A panel of 300 x 200 fits into a single tile of 512, so the pyramid needs no second level.
  ASSERT_EQ(1u, data["tiles"]["levels"].size());
  EXPECT_EQ(1, data["tiles"]["levels"][0]["columns"]);
}

TEST(ViewerDataTest, LongStepsWidenTheStepsAndNumbersThatAreNoneLandOnZero) {
  ReferenceSet set = smallSet();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // At eighths of a pixel, 90000 pixels are 720000 steps, far beyond the 32767 a 16-bit step can
  // hold. The window's corner is (0, 0), so a coordinate that is not a number shows up as plain
  // zero.
  set.geometry.windows.push_back(window(
      11, {0, 0, 10, 10},
      {lineThrough({{0, 0}, {90000, 0}, {90000, 5}}, 1), lineThrough({{nan, nan}, {3, 3}}, 1)},
      {}));
  const json data = pcb::tool::viewerData(set, {"board"});
  const json& lines = data["windows"]["lines"];
  EXPECT_TRUE(lines["wide"]);
  const std::vector<Points> decoded = polylinesOf(lines, data["stepsPerPixel"]);
  // Window 7 gives the first two lines and window 9 none, so the new window's lines are at 2 and
  // 3. The point after the one that is not a number must still decode to its own place.
  ASSERT_EQ(4u, decoded.size());
  EXPECT_EQ((Points{{0, 0}, {90000, 0}, {90000, 5}}), decoded[2]);
  EXPECT_EQ((Points{{0, 0}, {3, 3}}), decoded[3]);
}

TEST(ViewerDataTest, ListsTheWindowsWithLinesOnNoCopperAndTheWindowToOpenOn) {
  ReferenceSet set = smallSet();
  // Label 0 puts this window on the list, while label 3 keeps the next one off it. In window 7 a
  // single line labelled -1 is enough, although its other line has label 2.
  set.geometry.windows.push_back(window(4, {0, 0, 10, 10}, {lineThrough({{0, 0}, {1, 1}}, 0)}, {}));
  set.geometry.windows.push_back(window(5, {0, 0, 10, 10}, {lineThrough({{0, 0}, {1, 1}}, 3)}, {}));
  pcb::tool::ViewerCaption caption{"board"};
  EXPECT_TRUE(pcb::tool::viewerData(set, caption)["startWindow"].is_null());
  // The start window is given and returned as a window id, unlike the problem list, which holds
  // positions: id 9 is at position 1.
  caption.startWindow = 9;
  const json data = pcb::tool::viewerData(set, caption);
  EXPECT_EQ(9, data["startWindow"]);
  ASSERT_EQ(1u, data["problems"].size());
  const json& offCopper = data["problems"][0];
  EXPECT_EQ("offCopper", offCopper["key"]);
  ASSERT_EQ(2, offCopper["count"]);
  // Positions in the window list: window 7 (a line never labelled) and 4 (label 0).
  EXPECT_EQ((std::vector<std::uint32_t>{0, 2}),
            viewer_test::unpackArray<std::uint32_t>(offCopper["windows"], 2));
}

}  // namespace
