/*
 * Checks that thinning a polyline drops points within a tolerance of the remaining course while
 * its ends stay. Small hand-written lines are compared point by point; circles are too long for
 * that, so their result is measured against the input with a separate distance computation. Two
 * very long lines cover input where every point matters and input where hardly one does.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "pictures/PolylineSimplify.h"

namespace {

using Points = std::vector<cv::Point2f>;

// The largest distance of a point of `line` from the polyline `kept`.
double largestStray(const Points& line, const Points& kept) {
  double worst = 0;
  for (const cv::Point2f& p : line) {
    // With fewer than two kept points no segment is measured and the distance stays infinite, so a
    // collapsed result fails the tolerance check.
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i + 1 < kept.size(); ++i) {
      const cv::Point2f a = kept[i], b = kept[i + 1];
      const double dx = b.x - a.x, dy = b.y - a.y;
      const double l2 = dx * dx + dy * dy;
      // The position along the segment of the point nearest to p, 0 at a and 1 at b. A segment of
      // zero length would divide by zero, so its start is used.
      double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0;
      // Clamping keeps the nearest point on the segment itself instead of on the endless line
      // through it.
      t = std::fmin(1, std::fmax(0, t));
      nearest = std::fmin(nearest, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
    }
    worst = std::fmax(worst, nearest);
  }
  return worst;
}

// M_PI is POSIX, not standard C++ (Windows' C runtime has it only on request).
constexpr double kPi = 3.14159265358979323846;

Points circle(int points, float radius) {
  Points out;
  for (int i = 0; i < points; ++i) {
    const double a = 2 * kPi * i / points;
    out.emplace_back(static_cast<float>(50 + radius * std::cos(a)),
                     static_cast<float>(50 + radius * std::sin(a)));
  }
  // The first point is copied, since computing it again at the full angle could differ by rounding
  // and leave the curve open.
  out.push_back(out.front());
  return out;
}

TEST(SimplifyPolylineTest, KeepsEndsAndCornersAndDropsWhatLiesOnTheCourse) {
  struct Case {
    const char* name;
    Points line;
    Points expected;
  };
  // In "straight" the middle point is 0.1 off the course, under the tolerance of 0.2, and goes.
  // Two equal points both stay, because ends are kept even when they coincide.
  const std::vector<Case> cases = {
      {"empty", {}, {}},
      {"one point", {{1, 1}}, {{1, 1}}},
      {"two points", {{1, 1}, {1, 1}}, {{1, 1}, {1, 1}}},
      {"straight", {{0, 0}, {1.5f, 0}, {3, 0.1f}, {4.5f, 0}, {6, 0}}, {{0, 0}, {6, 0}}},
      {"corner", {{0, 0}, {2, 0}, {4, 0}, {4, 2}, {4, 4}}, {{0, 0}, {4, 0}, {4, 4}}},
      {"closed square",
       {{0, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}},
       {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, pcb::tool::simplifyPolyline(c.line, 0.2f));
  }
}

TEST(SimplifyPolylineTest, AClosedCurveStaysClosedAndWithinTheTolerance) {
  for (const float radius : {10.0f, 20.0f, 400.0f}) {
    SCOPED_TRACE("radius " + std::to_string(radius));
    // Spaces the points about 1.5 apart: radius 10 gives 62.8 / 1.5, cut to 41 points, plus the
    // closing one.
    const Points line = circle(static_cast<int>(2 * kPi * radius / 1.5f), radius);
    const Points kept = pcb::tool::simplifyPolyline(line, 0.2f);
    // The ends of a closed curve coincide, so the chord between them has no length; four points
    // are the least that still enclose an area, a triangle with its start repeated.
    ASSERT_GE(kept.size(), 4u);
    EXPECT_LT(kept.size(), line.size());
    EXPECT_EQ(line.front(), kept.front());
    EXPECT_EQ(line.back(), kept.back());
    EXPECT_LE(largestStray(line, kept), 0.2 + 1e-6);
  }
}

TEST(SimplifyPolylineTest, PointsThatAreNotNumbersAreDroppedAndTheEndsKept) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Points kept = pcb::tool::simplifyPolyline({{0, 0}, {nan, nan}, {5, 0}}, 0.2f);
  EXPECT_EQ((Points{{0, 0}, {5, 0}}), kept);
}

// Each inner point lies 1 away from the line between its neighbours, five times the tolerance, so
// none may go even among 30000.
TEST(SimplifyPolylineTest, AVeryLongZigzagKeepsEveryPoint) {
  Points zigzag;
  for (int i = 0; i < 30000; ++i) zigzag.emplace_back(static_cast<float>(i), (i % 2) * 1.0f);
  EXPECT_EQ(zigzag, pcb::tool::simplifyPolyline(zigzag, 0.2f));
}

// The ends alone would describe this line, but on long input each point whose index is a multiple
// of 1024 stays as well: 4097 points leave four spans and five points.
TEST(SimplifyPolylineTest, AVeryLongStraightLineKeepsEveryThousandAndTwentyFourthPoint) {
  Points straight;
  for (int i = 0; i <= 4096; ++i) straight.emplace_back(static_cast<float>(i), 0.0f);
  EXPECT_EQ((Points{{0, 0}, {1024, 0}, {2048, 0}, {3072, 0}, {4096, 0}}),
            pcb::tool::simplifyPolyline(straight, 0.2f));
}

}  // namespace
