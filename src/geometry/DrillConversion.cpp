/*
 * Turns drill groups and drill classes into geometry records in panel pixels. Each conversion
 * scales the source, places a region of interest with a margin around the outline, then expresses
 * centres, outlines and traces relative to that region's corner. The region must therefore be set
 * before anything that subtracts it. The two parallel loops fill separate ranges of one list that
 * is sized beforehand.
 */
#include "geometry/DrillConversion.h"

#include <cstdint>
#include <limits>

#include "platform/ParallelLoop.h"

namespace pcb {

namespace {

// The bounding rectangle of the polygon, as the two-corner rectangle of its
// smallest and largest coordinates.
cv::Rect2f boundsOf(const std::vector<cv::Point2f>& polygon) {
  // Starting from inverted extremes lets the first point set all four bounds; the polygon must not
  // be empty. A NaN coordinate fails each comparison and is ignored.
  const float largest = std::numeric_limits<float>::max();
  cv::Point2f low(largest, largest);
  cv::Point2f high(-largest, -largest);
  for (const cv::Point2f& p : polygon) {
    if (p.x < low.x) low.x = p.x;
    if (p.y < low.y) low.y = p.y;
    if (p.x > high.x) high.x = p.x;
    if (p.y > high.y) high.y = p.y;
  }
  return cv::Rect2f(low, high);
}

DrillFeature convertCircle(const DrillCircle& circle, const cv::Rect2f& roi, float s) {
  DrillFeature feature;
  feature.kind = 0;
  feature.center = {s * circle.x - roi.x, s * circle.y - roi.y};
  feature.radius = s * circle.radius;
  // The ring holds the raw circle polygon with zero tangents; unlike a group's outline, it does
  // not go through makeCircleLines.
  feature.ring = buildLineSet({circlePolygon(feature.center, feature.radius)});
  feature.traces = traceContours(circle.contours, s, {-roi.x, -roi.y});
  return feature;
}

}  // namespace

void convertDrillGroup(const ClassifiedDrill& group, DrillGeometry* target, float scale,
                       float margin) {
  const float s = scale;
  const float m = margin;
  target->id = group.id;
  const cv::Point2f c(s * group.x, s * group.y);
  const float r = s * group.radius;
  // With c.x = 100, r = 10 and m = 48, the region starts at x = 42 and is 116 wide, so the local
  // centre is 58.
  target->roi = {(c.x - r) - m, (c.y - r) - m, (m + r) + (m + r), (m + r) + (m + r)};
  target->center = {c.x - target->roi.x, c.y - target->roi.y};
  target->radius = r;
  target->outline = makeCircleLines(target->center, r);
  const cv::Point2f offset(-target->roi.x, -target->roi.y);
  target->traceSet2 = traceContours(group.contours2, s, offset);
  target->traceSet1 = traceContours(group.contours1, s, offset);
}

void convertSlot(const DrillClass& slot, DrillGeometry* target, float scale, float margin) {
  const float s = scale;
  const float m = margin;
  target->id = static_cast<std::uint32_t>(slot.id);
  // Without outline points there are no bounds to place a region around.
  if (slot.outline.empty()) return;
  std::vector<cv::Point2f> outline;
  outline.reserve(slot.outline.size());
  for (const cv::Point2f& p : slot.outline) outline.push_back({p.x * s, p.y * s});
  const cv::Rect2f bounds = boundsOf(outline);
  target->roi = {bounds.x - m, bounds.y - m, (m + m) + bounds.width, (m + m) + bounds.height};
  const cv::Rect2f& roi = target->roi;
  for (cv::Point2f& p : outline) p = {p.x - roi.x, p.y - roi.y};
  // The points are already scaled and shifted, hence scale 1 and no offset; repeating either would
  // misplace the outline.
  target->outline = traceContours({outline}, 1.0f, {0.0f, 0.0f});
  const cv::Point2f offset(-roi.x, -roi.y);
  target->traceSet2 = traceContours(slot.contours1, s, offset);
  target->traceSet1 = traceContours(slot.contours2, s, offset);
  target->features.clear();
  for (const DrillCircle& circle : slot.circles) {
    target->features.push_back(convertCircle(circle, roi, s));
  }
}

void convertDrills(const std::vector<ClassifiedDrill>& groups,
                   const std::vector<DrillClass>& classes, ScratchVector<DrillGeometry>* out,
                   float scale) {
  // Clearing first makes resize create default records, as the converters require, instead of
  // keeping old ones.
  out->clear();
  out->resize(groups.size() + classes.size());
  DrillGeometry* const records = out->data();
  parallelFor(static_cast<int>(groups.size()),
              [&](int i) { convertDrillGroup(groups[i], &records[i], scale, drillMargin); });
  parallelFor(static_cast<int>(classes.size()), [&](int j) {
    // Classes follow the groups: with 3 groups, class 1 fills record 4.
    convertSlot(classes[j], &records[groups.size() + j], scale, drillMargin);
  });
}

}  // namespace pcb
