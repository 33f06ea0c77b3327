#include "geometry/LineLocation.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace pcb {

namespace {

constexpr float kBoxSlack = 0.001f;  // a foot this close to the segment's box is on it
constexpr float kEndSnap = 0.001f;   // fractions this close to an end are the end point
constexpr float kFractionSnap = 0.999f;

cv::Point2f minus(cv::Point2f a, cv::Point2f b) { return {a.x - b.x, a.y - b.y}; }

Line2 lineOf(float a, float b, float c) {
  Line2 line;
  line.valid = true;
  line.a = a;
  line.b = b;
  line.c = c;
  line.norm = std::sqrt(line.a * line.a + line.b * line.b);
  return line;
}

cv::Point2f intersection(const Line2& l1, const Line2& l2) {
  const double det = l2.b * l1.a - l1.b * l2.a;
  return {static_cast<float>((l2.c * l1.b - l1.c * l2.b) / det),
          static_cast<float>((l1.c * l2.a - l2.c * l1.a) / det)};
}

bool outsideBox(cv::Point2f a, cv::Point2f b, cv::Point2f q) {
  const float e = kBoxSlack;
  return (a.x - e > q.x && b.x - e > q.x) || (a.y - e > q.y && b.y - e > q.y) ||
         (q.x > a.x + e && q.x > b.x + e) || (q.y > a.y + e && q.y > b.y + e);
}

}  // namespace

Line2 lineThrough(cv::Point2f p1, cv::Point2f p2) {
  return lineOf(p2.y - p1.y, p1.x - p2.x, p2.x * p1.y - p1.x * p2.y);
}

Line2 lineAlong(cv::Point2f p, cv::Point2f direction) {
  const double dx = direction.x;
  const double dy = direction.y;
  const double len = std::sqrt(dx * dx + dy * dy);
  const float ux = static_cast<float>(dx / len);
  const float uy = static_cast<float>(dy / len);
  return lineOf(uy, -ux, ux * p.y - uy * p.x);
}

float signedDistance(cv::Point2f p, const Line2& line) {
  return static_cast<float>((p.y * line.b + p.x * line.a + line.c) / line.norm);
}

double absDistance(const Line2& line, double x, double y) {
  if (!line.valid) return -1.0;
  return std::fabs(y * line.b + x * line.a + line.c) / line.norm;
}

float segmentDistance(cv::Point2f a, cv::Point2f b, cv::Point2f p, cv::Point2f* nearest) {
  if (a.x == b.x && a.y == b.y) {
    *nearest = a;
    return vectorLength(minus(p, a));
  }
  const cv::Point2f d = minus(b, a);
  const Line2 along = lineAlong(a, d);
  const Line2 across = lineAlong(p, {-d.y, d.x});
  const cv::Point2f q = intersection(along, across);
  if (outsideBox(a, b, q)) {
    const float da = vectorLength(minus(p, a));
    const float db = vectorLength(minus(p, b));
    if (db > da) {
      *nearest = a;
      return da;
    }
    *nearest = b;
    return db;
  }
  *nearest = q;
  return static_cast<float>(std::fabs(absDistance(along, p.x, p.y)));
}

LinePosition locateOnLine(const ScratchVector<ContourPoint>& points, cv::Point2f p,
                          float tolerance) {
  if (points.empty()) return {-1, 0.0f};
  if (points.size() == 1) {
    if (tolerance > vectorLength(minus(p, points[0].pos))) return {0, 0.0f};
    return {-1, -1.0f};
  }
  float best = std::numeric_limits<float>::max();
  LinePosition result{-1, 0.0f};
  for (std::size_t i = 1; i < points.size(); ++i) {
    const cv::Point2f from = points[i - 1].pos;
    const cv::Point2f to = points[i].pos;
    cv::Point2f q;
    const float dist = segmentDistance(from, to, p, &q);
    // Strict: of equally near segments the first keeps the place.
    if (!(best > dist)) continue;
    best = dist;
    const auto segment = static_cast<std::int32_t>(i - 1);
    const float t = vectorLength(minus(q, from)) / vectorLength(minus(to, from));
    if (t < kEndSnap) {
      result = {segment, 0.0f};
    } else if (t > kFractionSnap) {
      result = {segment + 1, 0.0f};
    } else {
      result = {segment, t};
    }
  }
  if (tolerance > best) return result;
  return {-1, 0.0f};
}

}  // namespace pcb
