#pragma once

#include <opencv2/core/types.hpp>
#include <vector>

#include "common/ScratchArena.h"
#include "geometry/ContourLine.h"

// The implicit straight line a*x + b*y + c = 0 with norm = sqrt(a^2 + b^2).
// The default line is not valid; the constructors below always give a valid
// one.
struct Line2 {
  bool valid = false;
  double a = 0.0;
  double b = 0.0;
  double c = 0.0;
  double norm = 0.0;
};

// Pure functions of their arguments; safe on any thread. None raises or logs.
namespace pcb {

Line2 lineThrough(cv::Point2f p1, cv::Point2f p2);

// The line through `p` in the direction `direction`.
Line2 lineAlong(cv::Point2f p, cv::Point2f direction);

float signedDistance(cv::Point2f p, const Line2& line);

// -1.0 when `line` is not valid.
double absDistance(const Line2& line, double x, double y);

// Distance from `p` to the segment a-b; `nearest` receives the nearest point
// of the segment.
float segmentDistance(cv::Point2f a, cv::Point2f b, cv::Point2f p, cv::Point2f* nearest);

}  // namespace pcb

// The box of one segment of a polyline, and how far its end points lie from
// the origin, for passing over segments far from a point; `finite` is false
// when an end point is not finite.
struct SegmentBox {
  float minX = 0.0f;
  float maxX = 0.0f;
  float minY = 0.0f;
  float maxY = 0.0f;
  float size = 0.0f;  // the largest coordinate of both end points, in magnitude
  bool finite = false;
};

// What locating several points on one polyline needs of its segments, worked
// out once: the box of each segment, and the box of each run of
// kSegmentsPerChunk segments (the last run may be shorter), so that a run
// far from a point is passed over at once.
struct SegmentBoxes {
  static constexpr std::size_t kSegmentsPerChunk = 8;
  std::vector<SegmentBox> boxes;
  std::vector<SegmentBox> chunks;
};

namespace pcb {

// The boxes of the segments of `points`.
SegmentBoxes segmentBoxes(const ScratchVector<ContourPoint>& points);

// segmentBoxes into `segments`, whose lists keep their storage: for whoever
// works out the boxes of many lines one after the other.
void fillSegmentBoxes(const ScratchVector<ContourPoint>& points, SegmentBoxes* segments);

// Where a point is nearest to a polyline: the distance, the place, and what
// locating gives when the distance is not within the tolerance.
struct NearestPlace {
  float distance = 0.0f;
  LinePosition place;
  LinePosition miss;
};

// The nearest place of `p` on `points`, whose segments are `segments`
// (segmentBoxes of the same points).
NearestPlace nearestOnLine(const ScratchVector<ContourPoint>& points, const SegmentBoxes& segments,
                           cv::Point2f p);

// The place when `nearest` is closer than `tolerance`, else the miss. Inline,
// as every located point tries it with up to three tolerances.
inline LinePosition withinTolerance(const NearestPlace& nearest, float tolerance) {
  return tolerance > nearest.distance ? nearest.place : nearest.miss;
}

// The place on the polyline nearest to `p`, or segment -1 when no segment is
// closer than `tolerance`. On a zero-length nearest segment the fraction is
// not a number; callers treat that as not located.
LinePosition locateOnLine(const ScratchVector<ContourPoint>& points, cv::Point2f p,
                          float tolerance);

}  // namespace pcb
