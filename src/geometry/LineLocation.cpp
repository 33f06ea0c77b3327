#include "geometry/LineLocation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "geometry/VectorLength.h"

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

// absDistance, inline for the measure of every segment a search does not
// pass over.
inline double distanceFromLine(const Line2& line, double x, double y) {
  if (!line.valid) return -1.0;
  return std::fabs(y * line.b + x * line.a + line.c) / line.norm;
}

// lineAlong, inline for the measure of every segment a search does not pass
// over.
inline Line2 lineInDirection(cv::Point2f p, cv::Point2f direction) {
  const double dx = direction.x;
  const double dy = direction.y;
  const double len = std::sqrt(dx * dx + dy * dy);
  const float ux = static_cast<float>(dx / len);
  const float uy = static_cast<float>(dy / len);
  return lineOf(uy, -ux, ux * p.y - uy * p.x);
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

Line2 lineAlong(cv::Point2f p, cv::Point2f direction) { return lineInDirection(p, direction); }

float signedDistance(cv::Point2f p, const Line2& line) {
  return static_cast<float>((p.y * line.b + p.x * line.a + line.c) / line.norm);
}

double absDistance(const Line2& line, double x, double y) { return distanceFromLine(line, x, y); }

namespace {

// lineAlong(p, (-d.y, d.x)) for the `along` line of direction d, taken from
// along's unit vector: the length and both quotients come out bit for bit
// the same, so the square root and the divisions need not be redone.
Line2 acrossThrough(cv::Point2f p, const Line2& along) {
  const float ux = -static_cast<float>(along.b);
  const float uy = static_cast<float>(along.a);
  const float acrossX = -uy;
  const float acrossY = ux;
  return lineOf(acrossY, -acrossX, acrossX * p.y - acrossY * p.x);
}

// segmentDistance of the non-degenerate segment a-b whose line is `along`.
float distanceAlong(cv::Point2f a, cv::Point2f b, const Line2& along, cv::Point2f p,
                    cv::Point2f* nearest) {
  const Line2 across = acrossThrough(p, along);
  const cv::Point2f q = intersection(along, across);
  if (outsideBox(a, b, q)) {
    const float da = lengthOf(minus(p, a));
    const float db = lengthOf(minus(p, b));
    if (db > da) {
      *nearest = a;
      return da;
    }
    *nearest = b;
    return db;
  }
  *nearest = q;
  return static_cast<float>(std::fabs(distanceFromLine(along, p.x, p.y)));
}

bool degenerate(cv::Point2f a, cv::Point2f b) { return a.x == b.x && a.y == b.y; }

float distanceToSegment(cv::Point2f a, cv::Point2f b, cv::Point2f p, cv::Point2f* nearest) {
  if (degenerate(a, b)) {
    *nearest = a;
    return lengthOf(minus(p, a));
  }
  return distanceAlong(a, b, lineInDirection(a, minus(b, a)), p, nearest);
}

// What segmentDistance may come out below the distance from p to the
// segment's bounding box: the slack of the box test, and rounding, which
// stays far below this share of the size of the coordinates.
constexpr double kSlackAllowance = 0.01;
constexpr double kRoundingShare = 1e-4;

SegmentBox boxOf(cv::Point2f a, cv::Point2f b) {
  SegmentBox box;
  box.finite = std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y);
  box.minX = std::min(a.x, b.x);
  box.maxX = std::max(a.x, b.x);
  box.minY = std::min(a.y, b.y);
  box.maxY = std::max(a.y, b.y);
  box.size = std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(b.x), std::fabs(b.y)});
  return box;
}

// The box holding both boxes; finite only when both are.
SegmentBox unionOf(const SegmentBox& a, const SegmentBox& b) {
  SegmentBox box;
  box.finite = a.finite && b.finite;
  box.minX = std::min(a.minX, b.minX);
  box.maxX = std::max(a.maxX, b.maxX);
  box.minY = std::min(a.minY, b.minY);
  box.maxY = std::max(a.maxY, b.maxY);
  box.size = std::max(a.size, b.size);
  return box;
}

// The point a nearest place is sought for, with what the box test needs of
// it: whether it is finite and its largest coordinate in magnitude.
struct QueryPoint {
  double x = 0.0;
  double y = 0.0;
  double size = 0.0;
  bool finite = false;
};

QueryPoint queryPoint(cv::Point2f p) {
  return {p.x, p.y,
          std::max(std::fabs(static_cast<double>(p.x)), std::fabs(static_cast<double>(p.y))),
          std::isfinite(p.x) && std::isfinite(p.y)};
}

// The square of the distance from p to the box.
double squaredGap(const SegmentBox& box, const QueryPoint& p) {
  const double dx = std::max({box.minX - p.x, p.x - box.maxX, 0.0});
  const double dy = std::max({box.minY - p.y, p.y - box.maxY, 0.0});
  return dx * dx + dy * dy;
}

// True when segmentDistance(a, b, p) surely comes out above `best`, so the
// segment of `box` cannot hold the nearest place, not even as the first of
// equally near ones. Never true on coordinates that are not finite, which
// take the exact path.
bool farTestApplies(const SegmentBox& box, const QueryPoint& p, float best) {
  return best < std::numeric_limits<float>::max() && box.finite && p.finite;
}

double squaredReach(const SegmentBox& box, const QueryPoint& p, float best) {
  const double size = std::max(static_cast<double>(box.size), p.size);
  const double reach = static_cast<double>(best) + kSlackAllowance + kRoundingShare * size;
  return reach * reach;
}

bool surelyFarther(const SegmentBox& box, const QueryPoint& p, float best) {
  return farTestApplies(box, p, best) && squaredGap(box, p) > squaredReach(box, p, best);
}

// The squared gaps of a line's runs from the point, as the search for the
// nearest run works them out, kept for the pass over the runs; kept for the
// first kRuns runs of a line of no more.
struct RunGaps {
  static constexpr std::size_t kRuns = 64;
  std::size_t count = 0;  // 0 when none are kept; the gap of a box not finite is never kept
  double gaps[kRuns];
};

// The index of the finite box of [first, last) nearest to p, or `last`; each
// finite box's squared gap goes to gaps[i - first] unless `gaps` is null.
std::size_t nearestBox(const std::vector<SegmentBox>& boxes, std::size_t first, std::size_t last,
                       const QueryPoint& p, double* gaps = nullptr) {
  std::size_t nearest = last;
  double nearestGap = std::numeric_limits<double>::infinity();
  for (std::size_t i = first; i < last; ++i) {
    if (!boxes[i].finite) continue;
    const double gap = squaredGap(boxes[i], p);
    if (gaps != nullptr) gaps[i - first] = gap;
    if (gap < nearestGap) {
      nearestGap = gap;
      nearest = i;
    }
  }
  return nearest;
}

// surelyFarther of run `run`, from its kept gap where there is one.
bool runSurelyFarther(const SegmentBoxes& segments, const RunGaps& runGaps, std::size_t run,
                      const QueryPoint& p, float best) {
  const SegmentBox& box = segments.chunks[run];
  if (run >= runGaps.count) return surelyFarther(box, p, best);
  // The kept gap is read only where the test applies: a box that is not
  // finite has none.
  return farTestApplies(box, p, best) && runGaps.gaps[run] > squaredReach(box, p, best);
}

// A segment likely to be nearly the nearest one (the segment of the nearest
// box in the run of the nearest box), measured exactly as the search
// measures: its distance is never below the distance the search ends with,
// so every segment surely farther than it can be passed over from the start,
// and the search then measures only the few segments near the point,
// wherever on the line they are. The search takes the measure of that
// segment from here instead of measuring it again.
struct LikelyNear {
  static constexpr std::size_t kNoSegment = std::numeric_limits<std::size_t>::max();
  std::size_t segment = kNoSegment;
  float distance = std::numeric_limits<float>::max();  // as measured; the largest float when none
  cv::Point2f nearest;                                 // of the segment, as measured
};

LikelyNear likelyNear(const ScratchVector<ContourPoint>& points, const SegmentBoxes& segments,
                      const QueryPoint& query, cv::Point2f p, RunGaps* runGaps) {
  LikelyNear likely;
  if (!query.finite) return likely;
  const std::size_t runs = segments.chunks.size();
  const bool keep = runs <= RunGaps::kRuns;
  const std::size_t run =
      nearestBox(segments.chunks, 0, runs, query, keep ? runGaps->gaps : nullptr);
  if (keep) runGaps->count = runs;
  if (run == runs) return likely;
  const std::size_t first = run * SegmentBoxes::kSegmentsPerChunk;
  const std::size_t last = std::min(segments.boxes.size(), first + SegmentBoxes::kSegmentsPerChunk);
  const std::size_t segment = nearestBox(segments.boxes, first, last, query);
  if (segment == last) return likely;
  likely.segment = segment;
  likely.distance =
      distanceToSegment(points[segment].pos, points[segment + 1].pos, p, &likely.nearest);
  return likely;
}

// The limit a search starts from: the likely segment's distance, or the
// largest float when it is not below that.
float startingLimit(const LikelyNear& likely) {
  constexpr float kNone = std::numeric_limits<float>::max();
  return likely.distance < kNone ? likely.distance : kNone;
}

}  // namespace

float segmentDistance(cv::Point2f a, cv::Point2f b, cv::Point2f p, cv::Point2f* nearest) {
  return distanceToSegment(a, b, p, nearest);
}

SegmentBoxes segmentBoxes(const ScratchVector<ContourPoint>& points) {
  SegmentBoxes segments;
  fillSegmentBoxes(points, &segments);
  return segments;
}

void fillSegmentBoxes(const ScratchVector<ContourPoint>& points, SegmentBoxes* segments) {
  const std::size_t count = points.empty() ? 0 : points.size() - 1;
  segments->boxes.resize(count);
  for (std::size_t i = 1; i < points.size(); ++i) {
    segments->boxes[i - 1] = boxOf(points[i - 1].pos, points[i].pos);
  }
  constexpr std::size_t kRun = SegmentBoxes::kSegmentsPerChunk;
  segments->chunks.resize((count + kRun - 1) / kRun);
  for (std::size_t first = 0; first < count; first += kRun) {
    SegmentBox chunk = segments->boxes[first];
    for (std::size_t i = first + 1; i < std::min(count, first + kRun); ++i) {
      chunk = unionOf(chunk, segments->boxes[i]);
    }
    segments->chunks[first / kRun] = chunk;
  }
}

NearestPlace nearestOnLine(const ScratchVector<ContourPoint>& points, const SegmentBoxes& segments,
                           cv::Point2f p) {
  if (points.empty()) return {std::numeric_limits<float>::infinity(), {-1, 0.0f}, {-1, 0.0f}};
  if (points.size() == 1) return {lengthOf(minus(p, points[0].pos)), {0, 0.0f}, {-1, -1.0f}};
  float best = std::numeric_limits<float>::max();
  LinePosition result{-1, 0.0f};
  const QueryPoint query = queryPoint(p);
  // Segments surely farther than `limit` cannot hold the place: it is never
  // below the distance the search ends with.
  RunGaps runGaps;
  const LikelyNear likely = likelyNear(points, segments, query, p, &runGaps);
  float limit = startingLimit(likely);
  constexpr std::size_t kRun = SegmentBoxes::kSegmentsPerChunk;
  for (std::size_t i = 1; i < points.size(); ++i) {
    // A run whose box is surely farther than the limit holds only segments
    // whose own boxes are, by at least as much: each of them would be passed
    // over below, so the run is passed over at once. The test rounds
    // monotonically, so this holds for the computed values too.
    const std::size_t segmentIndex = i - 1;
    if (segmentIndex % kRun == 0 &&
        runSurelyFarther(segments, runGaps, segmentIndex / kRun, query, limit)) {
      i += kRun - 1;
      continue;
    }
    // A segment surely farther than the limit would not be kept below
    // anyway; skipping its exact distance leaves the result as it was.
    if (surelyFarther(segments.boxes[i - 1], query, limit)) continue;
    const cv::Point2f from = points[i - 1].pos;
    const cv::Point2f to = points[i].pos;
    cv::Point2f q = likely.nearest;
    const float dist =
        segmentIndex == likely.segment ? likely.distance : distanceToSegment(from, to, p, &q);
    // Strict: of equally near segments the first keeps the place.
    if (!(best > dist)) continue;
    best = dist;
    if (best < limit) limit = best;
    const auto segment = static_cast<std::int32_t>(i - 1);
    const float t = lengthOf(minus(q, from)) / lengthOf(minus(to, from));
    if (t < kEndSnap) {
      result = {segment, 0.0f};
    } else if (t > kFractionSnap) {
      result = {segment + 1, 0.0f};
    } else {
      result = {segment, t};
    }
  }
  return {best, result, {-1, 0.0f}};
}

LinePosition locateOnLine(const ScratchVector<ContourPoint>& points, cv::Point2f p,
                          float tolerance) {
  return withinTolerance(nearestOnLine(points, segmentBoxes(points), p), tolerance);
}

}  // namespace pcb
