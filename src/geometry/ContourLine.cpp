#include "geometry/ContourLine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <string>

#include "geometry/PixelRounding.h"
#include "geometry/VectorLength.h"

namespace pcb {

namespace {

constexpr float kEndSnap = 0.001f;       // a remainder this short ends on the given end point
constexpr float kFractionSnap = 0.999f;  // a fraction this close to 1 is the next point
constexpr float kShortStep = 1.0f;       // neighbours farther than this are pulled in to one pixel
constexpr float kZeroLength = 0.00001f;  // stands in for a zero length so tangents stay finite
constexpr double kTwoPi = 6.283185307179586;

cv::Point2f minus(cv::Point2f a, cv::Point2f b) { return {a.x - b.x, a.y - b.y}; }

cv::Point2f divided(cv::Point2f v, float by) { return {v.x / by, v.y / by}; }

bool samePoint(cv::Point2f a, cv::Point2f b) { return a.x == b.x && a.y == b.y; }

// The exact comparison works because resample copies both end points unchanged and smoothLine
// moves both ends of a closed line alike.
bool isClosed(const ScratchVector<ContourPoint>& points) {
  return points.size() >= 2 && samePoint(points.front().pos, points.back().pos);
}

// The step lengths live only while one line is worked on: they go on the
// heap, which takes them back, so that the steps of a hundred thousand lines
// take no scratch memory (which is never given back until the set is
// replaced).
using Steps = std::vector<float>;

// The step lengths of a line of two points or more, and their sum. Summed in
// double: a float sum stops growing once a step is below its rounding, so a
// line of billions of steps summed short and was resampled into more points
// than its length let the budget count.
double fillSteps(const ScratchVector<ContourPoint>& points, Steps* steps) {
  steps->resize(points.size() - 1);
  double total = 0.0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    (*steps)[i] = lengthOf(minus(points[i + 1].pos, points[i].pos));
    total += (*steps)[i];
  }
  return total;
}

void reportBeyondLine(std::int64_t segment) {
  // One write per line keeps lines of parallel iterations from mixing.
  std::cout << ("toNormal error " + std::to_string(segment) + "\n") << std::flush;
}

// The resampled line with the length of its last step.
struct Resampled {
  ScratchVector<ContourPoint> points;
  float lastStep = kLineStep;
};

// Room for the resampled points beyond one per step of the total. A line
// ends at most one point past that (its start, and the rest of its last
// step); the remainder carried from step to step in float drifts by at most
// 2^-24 of each step it is added to, and the double total may round, each
// worth one more point at most while the line has fewer than 2^23 steps and
// segments together. A longer line keeps the wider room the budget counts.
// Room not needed is memory first touched for nothing: the scratch region
// is not given back until the set is replaced.
std::size_t resampleRoom(double total, std::size_t segments) {
  constexpr std::size_t kRoom = 3;
  constexpr std::size_t kLongLineRoom = 10;
  constexpr double kDriftBound = 8388608.0;  // 2^23
  return total / kLineStep + static_cast<double>(segments) < kDriftBound ? kRoom : kLongLineRoom;
}

Resampled resample(const ScratchVector<ContourPoint>& points, const Steps& steps, double total) {
  Resampled out;
  out.points.reserve(static_cast<std::size_t>(std::ceil(total / kLineStep)) +
                     resampleRoom(total, steps.size()));
  out.points.push_back(points[0]);
  float carry = 0.0f;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const float d = steps[i];
    const cv::Point2f u = divided(minus(points[i + 1].pos, points[i].pos), d);
    const float acc = d + carry;
    const std::int64_t k = floorToInt(acc / kLineStep);
    for (std::int64_t j = 1; j <= k; ++j) {
      const float along = static_cast<float>(j) * kLineStep - carry;
      const cv::Point2f base = points[i].pos;
      appendPoint(out.points, {base.x + along * u.x, base.y + along * u.y});
    }
    carry = acc - static_cast<float>(k) * kLineStep;
  }
  if (carry < kEndSnap) {
    out.points.back() = points.back();
  } else {
    out.points.push_back(points.back());
    out.lastStep = carry;
  }
  return out;
}

void remap(LinePosition& position, const Steps& steps, const Resampled& line) {
  const std::int64_t oldCount = static_cast<std::int64_t>(steps.size()) + 1;
  const std::int64_t newCount = static_cast<std::int64_t>(line.points.size());
  const std::int32_t lastIndex = static_cast<std::int32_t>(newCount - 1);
  if (position.segment == 0 && position.t == 0.0f) return;
  if (position.segment + std::int64_t{1} == oldCount && position.t == 0.0f) {
    position = {lastIndex, 0.0f};
    return;
  }
  // Not on the old line: there is no place on the new one to map it to.
  if (position.segment < 0 || position.segment >= oldCount - 1 || std::isnan(position.t)) return;
  float arc = steps[position.segment] * position.t;
  for (std::int32_t k = 0; k < position.segment; ++k) arc += steps[k];
  const std::int64_t m = floorToInt(arc / kLineStep);
  const float rest = arc - static_cast<float>(m) * kLineStep;
  if (m + 2 < newCount) {
    position = {static_cast<std::int32_t>(m), rest / kLineStep};
  } else if (m + 2 == newCount) {
    const float t = rest / line.lastStep;
    position = t > kFractionSnap ? LinePosition{static_cast<std::int32_t>(m + 1), 0.0f}
                                 : LinePosition{static_cast<std::int32_t>(m), t};
  } else {
    reportBeyondLine(m);
    position = {lastIndex, 0.0f};
  }
}

// A neighbour more than one pixel away is replaced by the point one pixel
// towards it, so the tangent follows the line near the point.
cv::Point2f pulledIn(cv::Point2f neighbour, cv::Point2f at, float step) {
  // Written as a negation so that a NaN step also returns the neighbour unchanged.
  if (!(step > kShortStep)) return neighbour;
  const cv::Point2f v = divided(minus(neighbour, at), step);
  return {v.x + at.x, v.y + at.y};
}

cv::Point2f unitOrTiny(cv::Point2f d) {
  float length = lengthOf(d);
  if (length == 0.0f) length = kZeroLength;
  return divided(d, length);
}

cv::Point2f chordOffset(cv::Point2f a, cv::Point2f b, cv::Point2f c) {
  const cv::Point2f d = minus(c, a);
  const float len = lengthOf(d);
  if (len == 0.0f) return {0.0f, 0.0f};
  const cv::Point2f u = divided(d, len);
  const double cross = static_cast<double>(b.x - a.x) * static_cast<double>(c.y - b.y) -
                       static_cast<double>(c.x - b.x) * static_cast<double>(b.y - a.y);
  const double k = cross / static_cast<double>(len) * 0.5;
  return {static_cast<float>(static_cast<double>(-u.y) * k),
          static_cast<float>(static_cast<double>(u.x) * k)};
}

// The resampling of toNormal into `out`, `points` left as they are; false
// (and `out` untouched) where toNormal leaves a line unchanged.
bool resampleInto(const ScratchVector<ContourPoint>& points,
                  const std::vector<LinePosition*>& positions, ScratchVector<ContourPoint>* out) {
  if (points.size() < 2) return false;
  Steps steps;
  const double total = fillSteps(points, &steps);
  // Segments are 32-bit, so a line that would need more points cannot be
  // addressed; an infinite length cannot be resampled at all.
  if (!(total / kLineStep < static_cast<double>(std::numeric_limits<std::int32_t>::max()))) {
    return false;
  }
  Resampled line = resample(points, steps, total);
  for (LinePosition* position : positions) remap(*position, steps, line);
  *out = std::move(line.points);
  return true;
}

std::vector<LinePosition*> positionsOf(ContourLine& line) {
  std::vector<LinePosition*> positions;
  positions.reserve(line.positions.size() + 3 * line.triples.size());
  for (LinePosition& position : line.positions) positions.push_back(&position);
  for (PositionTriple& triple : line.triples) {
    positions.push_back(&triple.a);
    positions.push_back(&triple.b);
    positions.push_back(&triple.c);
  }
  return positions;
}

// computeTangents of a line of two points or more whose step lengths are
// `steps`.
void tangentsFromSteps(const Steps& steps, ScratchVector<ContourPoint>& points) {
  const std::size_t n = points.size();
  const bool closed = isClosed(points);
  if (n == 2) {
    if (closed) return;
    const cv::Point2f d = minus(points[1].pos, points[0].pos);
    points[0].dir = points[1].dir = divided(d, lengthOf(d));
    return;
  }
  if (n == 3 && closed) return;
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const cv::Point2f at = points[i].pos;
    const cv::Point2f prev = pulledIn(points[i - 1].pos, at, steps[i - 1]);
    const cv::Point2f next = pulledIn(points[i + 1].pos, at, steps[i]);
    points[i].dir = unitOrTiny(minus(next, prev));
  }
  if (closed) {
    const cv::Point2f at = points[0].pos;
    const cv::Point2f prev = pulledIn(points[n - 2].pos, at, steps[n - 2]);
    const cv::Point2f next = pulledIn(points[1].pos, at, steps[0]);
    points[0].dir = points[n - 1].dir = unitOrTiny(minus(next, prev));
  } else {
    points[0].dir = unitOrTiny(minus(points[1].pos, points[0].pos));
    points[n - 1].dir = unitOrTiny(minus(points[n - 1].pos, points[n - 2].pos));
  }
}

// measureLine of a line whose step lengths are `steps`: the same lengths,
// summed in the same order.
void measureFromSteps(const Steps& steps, ContourLine& line) {
  line.length = 0.0f;
  line.maxStep = 0.0f;
  for (float s : steps) {
    line.length += s;
    if (s > line.maxStep) line.maxStep = s;
  }
}

}  // namespace

LineSet buildLineSet(const ContourList& contours) {
  LineSet set;
  set.lines.resize(contours.size());
  for (std::size_t i = 0; i < contours.size(); ++i) {
    ContourLine& line = set.lines[i];
    line.index = static_cast<std::int32_t>(i);
    line.points.reserve(contours[i].size());
    for (const cv::Point2f& p : contours[i]) appendPoint(line.points, p);
  }
  set.count = static_cast<std::int32_t>(contours.size());
  return set;
}

void toNormal(ScratchVector<ContourPoint>& points, const std::vector<LinePosition*>& positions) {
  ScratchVector<ContourPoint> resampled;
  if (resampleInto(points, positions, &resampled)) points = std::move(resampled);
}

void renormalise(ContourLine& line) { toNormal(line.points, positionsOf(line)); }

void renormaliseFrom(const ScratchVector<ContourPoint>& raw, ContourLine& line) {
  if (!resampleInto(raw, positionsOf(line), &line.points))
    line.points.assign(raw.begin(), raw.end());
}

void smoothLine(ScratchVector<ContourPoint>& points) {
  const std::size_t n = points.size();
  // The window reaches three points to each side, seven in all.
  if (n < 7) return;
  const bool closed = isClosed(points);
  ScratchVector<ContourPoint> smoothed(n);
  for (std::size_t i = 0; i < n; ++i) {
    const cv::Point2f b = points[i].pos;
    cv::Point2f a;
    cv::Point2f c;
    // With n = 10 on a closed line, points 0 and 9 both use a = points[6] and c = points[3], so
    // they move alike and the line stays closed. On an open line the end points coincide with a or
    // c, get a zero offset and stay put.
    if (i < 3) {
      // On a closed line the window wraps past the repeated end point.
      a = closed ? points[n - 4 + i].pos : points[0].pos;
      c = points[i + 3].pos;
    } else if (i <= n - 4) {
      a = points[i - 3].pos;
      c = points[i + 3].pos;
    } else {
      a = points[i - 3].pos;
      c = closed ? points[i - (n - 3) + 1].pos : points[n - 1].pos;
    }
    const cv::Point2f offset = chordOffset(a, b, c);
    smoothed[i].pos = {offset.x * 0.75f + b.x, offset.y * 0.75f + b.y};
  }
  points = std::move(smoothed);
}

void computeTangents(ScratchVector<ContourPoint>& points) {
  if (points.size() < 2) return;
  Steps steps;
  fillSteps(points, &steps);
  tangentsFromSteps(steps, points);
}

void measureLine(ContourLine& line) {
  Steps steps;
  if (line.points.size() >= 2) fillSteps(line.points, &steps);
  measureFromSteps(steps, line);
}

void tangentsAndMeasure(ContourLine& line) {
  if (line.points.size() < 2) {
    measureLine(line);
    return;
  }
  Steps steps;
  fillSteps(line.points, &steps);
  tangentsFromSteps(steps, line.points);
  measureFromSteps(steps, line);
}

LineSet traceContours(const ContourList& contours, float scale, cv::Point2f offset) {
  ContourList placed(contours.size());
  for (std::size_t i = 0; i < contours.size(); ++i) {
    placed[i].reserve(contours[i].size());
    for (const cv::Point2f& p : contours[i]) {
      placed[i].push_back({scale * p.x + offset.x, scale * p.y + offset.y});
    }
  }
  LineSet set = buildLineSet(placed);
  for (ContourLine& line : set.lines) {
    renormalise(line);
    computeTangents(line.points);
    smoothLine(line.points);
    renormalise(line);
    tangentsAndMeasure(line);
  }
  return set;
}

std::vector<cv::Point2f> circlePolygon(cv::Point2f center, float radius) {
  // Radius 10 gives floor(62.83) + 1 = 63 points: 62 around the circle, about 1.01 apart, and the
  // repeated first. A radius of 0 gives two equal points.
  const std::int64_t n =
      std::max<std::int64_t>(2, std::int64_t{floorToInt(static_cast<double>(radius) * kTwoPi)} + 1);
  std::vector<cv::Point2f> polygon(static_cast<std::size_t>(n));
  for (std::int64_t k = 0; k + 1 < n; ++k) {
    const double theta = static_cast<double>(k) * kTwoPi / static_cast<double>(n - 1);
    polygon[k] = {static_cast<float>(std::cos(theta)) * radius + center.x,
                  static_cast<float>(std::sin(theta)) * radius + center.y};
  }
  // Copied rather than computed from the full angle, since rounding there would make isClosed
  // fail.
  polygon[n - 1] = polygon[0];
  return polygon;
}

LineSet makeCircleLines(cv::Point2f center, float radius) {
  LineSet set = buildLineSet({circlePolygon(center, radius)});
  tangentsAndMeasure(set.lines[0]);
  return set;
}

float vectorLength(cv::Point2f d) { return lengthOf(d); }

}  // namespace pcb
