/*
 * Checks how drill groups and slot classes become region-local geometry. Small builders make the
 * input records, a conversion fills a target, and the tests compare it with coordinates worked out
 * by hand. Input points are multiplied by the scale and then shifted by the region's top-left
 * corner, so the expected numbers depend on both. The last tests convert whole lists and check
 * that the results keep input order, also with enough records for parallel work.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "geometry/DrillConversion.h"

namespace {

using Points = std::vector<cv::Point2f>;

// Needs at least one point: with none, the extremes keep their starting values and the size comes
// out negative. The maxima start at minus max() because min() for a float is the smallest positive
// normal value, which would hide negative coordinates.
cv::Rect2f boundsOf(const ScratchVector<ContourPoint>& points) {
  float minX = std::numeric_limits<float>::max();
  float minY = minX;
  float maxX = -minX;
  float maxY = -minX;
  for (const ContourPoint& p : points) {
    minX = std::min(minX, p.pos.x);
    minY = std::min(minY, p.pos.y);
    maxX = std::max(maxX, p.pos.x);
    maxY = std::max(maxY, p.pos.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

ClassifiedDrill groupAt(float x, float y, float radius, std::uint32_t id) {
  ClassifiedDrill group;
  group.x = x;
  group.y = y;
  group.radius = radius;
  group.id = id;
  return group;
}

// The outline is taken by value and moved in, so a caller's braced list isn't copied again.
// Contours, circles and shapes stay empty until a test adds them.
DrillClass slotOf(std::int32_t id, Points outline) {
  DrillClass slot;
  slot.id = id;
  slot.outline = std::move(outline);
  return slot;
}

TEST(ConvertDrillGroupTest, RegionCentreAndCircle) {
  ClassifiedDrill group = groupAt(50, 50, 1, 17);
  group.contours1 = {{{30, 30}, {32, 30}}};
  DrillGeometry target;
  pcb::convertDrillGroup(group, &target, 2.0f, pcb::drillMargin);
  EXPECT_EQ(17u, target.id);
  // The scaled centre is (100, 100) and the scaled radius 2. With 48 px beyond the circle, the
  // region starts at 100 - 50 = 50 and is 2 * 50 = 100 wide.
  EXPECT_EQ(cv::Rect2f(50, 50, 100, 100), target.roi);
  EXPECT_EQ(cv::Point2f(50, 50), target.center);
  EXPECT_EQ(2.0f, target.radius);
  ASSERT_EQ(1u, target.outline.lines.size());
  const ScratchVector<ContourPoint>& circle = target.outline.lines[0].points;
  // A circumference of 2 * pi * 2 = 12.57 px gives 12 points, plus the first one repeated to close
  // the line.
  ASSERT_EQ(13u, circle.size());
  EXPECT_EQ(circle.front().pos, circle.back().pos);
  EXPECT_EQ(cv::Point2f(52, 50), circle.front().pos);
  EXPECT_GT(target.outline.lines[0].length, 0.0f);
  // The first list is traced into traceSet1, in region coordinates.
  ASSERT_EQ(1u, target.traceSet1.lines.size());
  // (30, 30) scales to (60, 60), and subtracting the region corner (50, 50) leaves (10, 10).
  EXPECT_EQ(cv::Point2f(10, 10), target.traceSet1.lines[0].points.front().pos);
  EXPECT_EQ(cv::Point2f(14, 10), target.traceSet1.lines[0].points.back().pos);
  EXPECT_TRUE(target.traceSet2.lines.empty());
  EXPECT_TRUE(target.features.empty());
}

TEST(ConvertSlotTest, RegionAroundTheOutlineAndSwappedTraceSets) {
  DrillClass slot = slotOf(-3, {{10, 20}, {30, 20}, {30, 25}, {10, 25}, {10, 20}});
  slot.contours1 = {{{0, 0}, {3, 0}}};
  slot.contours2 = {{{0, 0}, {0, 3}}, {{1, 1}, {2, 2}}};
  DrillGeometry target;
  pcb::convertSlot(slot, &target, 1.0f, pcb::drillMargin);
  // The signed id wraps modulo 2^32 when stored unsigned, so the expectation needs the same cast.
  EXPECT_EQ(static_cast<std::uint32_t>(-3), target.id);
  // The outline spans 10 to 30 by 20 to 25. A margin of 48 on each side gives x = 10 - 48 = -38
  // and width 20 + 96 = 116.
  EXPECT_EQ(cv::Rect2f(-38, -28, 116, 101), target.roi);
  EXPECT_EQ(cv::Point2f(0, 0), target.center);
  EXPECT_EQ(0.0f, target.radius);
  ASSERT_EQ(1u, target.outline.lines.size());
  const cv::Rect2f traced = boundsOf(target.outline.lines[0].points);
  // The left edge is only 5 px long, so it gets a tolerance where the long top edge is compared
  // exactly.
  EXPECT_NEAR(48.0f, traced.x, 1.0f);
  EXPECT_EQ(48.0f, traced.y) << "the long top edge keeps its straight middle";
  // A class's first list goes to traceSet2 and its second to traceSet1.
  ASSERT_EQ(1u, target.traceSet2.lines.size());
  EXPECT_EQ(cv::Point2f(38, 28), target.traceSet2.lines[0].points.front().pos);
  EXPECT_EQ(2u, target.traceSet1.lines.size());
  EXPECT_TRUE(target.features.empty());
}

TEST(ConvertSlotTest, CircleItemsBecomeFeaturesAndShapesNothing) {
  DrillClass slot = slotOf(1, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  slot.circles.push_back({5, 5, 2, {{{5, 5}, {8, 5}}}});
  slot.circles.push_back({1, 1, 0.1f, {}});
  slot.shapes.push_back({{{1, 1}, {2, 2}}, {{{1, 1}, {3, 3}}}});
  DrillGeometry target;
  pcb::convertSlot(slot, &target, 2.0f, pcb::drillMargin);
  EXPECT_EQ(cv::Rect2f(-48, -48, 116, 116), target.roi);
  ASSERT_EQ(2u, target.features.size());
  const DrillFeature& first = target.features[0];
  EXPECT_EQ(0, first.kind);
  // (5, 5) scales to (10, 10), and the region corner at -48 moves it to 58.
  EXPECT_EQ(cv::Point2f(58, 58), first.center);
  EXPECT_EQ(4.0f, first.radius);
  ASSERT_EQ(1u, first.ring.lines.size());
  const ScratchVector<ContourPoint>& ring = first.ring.lines[0].points;
  ASSERT_EQ(26u, ring.size());
  EXPECT_EQ(ring.front().pos, ring.back().pos);
  EXPECT_EQ(cv::Point2f(62, 58), ring.front().pos);
  ASSERT_EQ(1u, first.traces.lines.size());
  EXPECT_EQ(cv::Point2f(58, 58), first.traces.lines[0].points.front().pos);
  // A scaled radius of 0.2 has a circumference of about 1.26 px, leaving one point and its closing
  // copy.
  EXPECT_EQ(2u, target.features[1].ring.lines[0].points.size());
  EXPECT_TRUE(target.features[1].traces.lines.empty());
}

TEST(ConvertSlotTest, AnEmptyOutlineGivesNoRegionAndNoLines) {
  DrillClass slot = slotOf(9, {});
  slot.contours1 = {{{0, 0}, {3, 0}}};
  slot.circles.push_back({5, 5, 2, {}});
  DrillGeometry target;
  pcb::convertSlot(slot, &target, 1.0f, pcb::drillMargin);
  // The id is set even though the contour and the circle are dropped for want of a region.
  EXPECT_EQ(9u, target.id);
  EXPECT_EQ(cv::Rect2f(0, 0, 0, 0), target.roi);
  EXPECT_TRUE(target.outline.lines.empty());
  EXPECT_TRUE(target.traceSet1.lines.empty());
  EXPECT_TRUE(target.traceSet2.lines.empty());
  EXPECT_TRUE(target.features.empty());
}

TEST(ConvertDrillsTest, GroupsFirstThenClassesAndNothingKeptFromBefore) {
  const std::vector<ClassifiedDrill> groups{groupAt(1, 1, 1, 100), groupAt(2, 2, 1, 101)};
  std::vector<DrillClass> classes;
  for (int j = 0; j < 3; ++j) classes.push_back(slotOf(200 + j, {{0, 0}, {4, 0}, {4, 4}}));
  // Starts longer than the five expected results, so leftover entries would show in the size.
  ScratchVector<DrillGeometry> out(7);
  pcb::convertDrills(groups, classes, &out, 1.0f);
  ASSERT_EQ(5u, out.size());
  const std::uint32_t expected[] = {100, 101, 200, 201, 202};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(expected[i], out[i].id);
  EXPECT_EQ(1u, out[0].outline.lines.size());
  EXPECT_EQ(cv::Rect2f(-48, -48, 100, 100), out[2].roi);
  pcb::convertDrills({}, {}, &out, 1.0f);
  EXPECT_TRUE(out.empty());
}

TEST(ConvertDrillsTest, ManyRecordsConvertInParallelIntoTheirOwnPlaces) {
  std::vector<ClassifiedDrill> groups;
  for (int i = 0; i < 64; ++i) groups.push_back(groupAt(static_cast<float>(i), 0, 1, i));
  ScratchVector<DrillGeometry> out;
  pcb::convertDrills(groups, {}, &out, 1.0f);
  ASSERT_EQ(64u, out.size());
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(static_cast<std::uint32_t>(i), out[i].id);
    // The left edge is the centre i minus the radius 1 and the margin 48, which ties each place to
    // its own input.
    EXPECT_EQ(static_cast<float>(i) - 49.0f, out[i].roi.x);
  }
}

}  // namespace
