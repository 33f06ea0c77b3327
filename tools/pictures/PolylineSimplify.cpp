#include "pictures/PolylineSimplify.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace pcb::tool {

namespace {

// The square of the distance of p from the segment a-b; from a when the
// segment has no length. Squared, as the thinning only compares distances:
// the root of each (a call of hypot per point and span) was most of the
// viewer's time spent thinning.
double squaredSegmentDistance(cv::Point2f p, cv::Point2f a, cv::Point2f b) {
  const double dx = static_cast<double>(b.x) - a.x;
  const double dy = static_cast<double>(b.y) - a.y;
  const double px = static_cast<double>(p.x) - a.x;
  const double py = static_cast<double>(p.y) - a.y;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? (px * dx + py * dy) / length2 : 0.0;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  const double ex = px - t * dx;
  const double ey = py - t * dy;
  return ex * ex + ey * ey;
}

// The point between `first` and `last` farthest from their segment, with the
// square of its distance; `first` when there is none between them.
std::pair<std::size_t, double> farthest(const std::vector<cv::Point2f>& line, std::size_t first,
                                        std::size_t last) {
  std::pair<std::size_t, double> best{first, 0.0};
  for (std::size_t i = first + 1; i < last; ++i) {
    const double d = squaredSegmentDistance(line[i], line[first], line[last]);
    if (d > best.second) best = {i, d};
  }
  return best;
}

// Thins line[first .. last], marking the points it keeps in `keep`.
void thinSpan(const std::vector<cv::Point2f>& line, std::size_t first, std::size_t last,
              float tolerance, std::vector<bool>* keep) {
  (*keep)[first] = (*keep)[last] = true;
  const double squaredTolerance = static_cast<double>(tolerance) * tolerance;
  // An explicit stack of spans: long lines would nest recursion too deep.
  std::vector<std::pair<std::size_t, std::size_t>> spans{{first, last}};
  while (!spans.empty()) {
    const auto [from, to] = spans.back();
    spans.pop_back();
    const auto [index, squaredDistance] = farthest(line, from, to);
    // A NaN distance is not above the tolerance: such points are dropped.
    if (!(squaredDistance > squaredTolerance)) continue;
    (*keep)[index] = true;
    spans.push_back({from, index});
    spans.push_back({index, to});
  }
}

}  // namespace

std::vector<cv::Point2f> simplifyPolyline(const std::vector<cv::Point2f>& line, float tolerance) {
  if (line.size() <= 2) return line;
  std::vector<bool> keep(line.size(), false);
  // Thinning a span costs up to its length squared (a zigzag keeps every
  // point); spans of bounded length keep a long line's cost linear.
  constexpr std::size_t kSpan = 1024;
  for (std::size_t first = 0; first + 1 < line.size(); first += kSpan) {
    thinSpan(line, first, std::min(first + kSpan, line.size() - 1), tolerance, &keep);
  }
  std::vector<cv::Point2f> kept;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (keep[i]) kept.push_back(line[i]);
  }
  return kept;
}

}  // namespace pcb::tool
