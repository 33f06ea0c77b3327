#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "geometry/LineLocation.h"

namespace {

// The directions are left zero, so the expected places rest on the positions alone.
ScratchVector<ContourPoint> contourOf(const std::vector<cv::Point2f>& points) {
  ScratchVector<ContourPoint> out;
  for (const cv::Point2f& p : points) out.push_back({p, {0.0f, 0.0f}});
  return out;
}

TEST(Line2Test, ConstructorsGiveValidLines) {
  const Line2 through = pcb::lineThrough({0, 0}, {10, 0});
  EXPECT_TRUE(through.valid);
  EXPECT_EQ(0.0, through.a);
  EXPECT_EQ(-10.0, through.b);
  EXPECT_EQ(0.0, through.c);
  EXPECT_EQ(10.0, through.norm);
  // The value is (a*x + b*y + c) / norm: for (10, 4) it is -10 * 4 / 10 = -4, so larger y is
  // negative for a line running towards +x.
  EXPECT_FLOAT_EQ(-4.0f, pcb::signedDistance({10, 4}, through));
  EXPECT_FLOAT_EQ(4.0f, pcb::signedDistance({3, -4}, through));

  // A point and a direction, not two points. The direction (2, 0) is reduced to unit length, hence
  // b is -1 and norm 1, and (5, 4) gives |-4 + 1| = 3.
  const Line2 along = pcb::lineAlong({0, 1}, {2, 0});
  EXPECT_TRUE(along.valid);
  EXPECT_EQ(0.0, along.a);
  EXPECT_EQ(-1.0, along.b);
  EXPECT_EQ(1.0, along.c);
  EXPECT_EQ(1.0, along.norm);
  EXPECT_DOUBLE_EQ(3.0, pcb::absDistance(along, 5, 4));
}

TEST(Line2Test, ADefaultLineIsNotValid) {
  const Line2 line;
  EXPECT_FALSE(line.valid);
  // No real distance is negative, so -1 can stand for a line that is not valid.
  EXPECT_EQ(-1.0, pcb::absDistance(line, 1, 2));
}

TEST(Line2Test, FourCornerWidth) {
  const Line2 base = pcb::lineThrough({0, 0}, {10, 0});
  EXPECT_FLOAT_EQ(4.0f, std::fabs(pcb::signedDistance({10, 4}, base)));
}

TEST(SegmentDistanceTest, InsideAndBeyondBothEnds) {
  struct Case {
    const char* name;
    cv::Point2f a, b, p;
    float distance;
    cv::Point2f nearest;
  };
  const float root5 = std::sqrt(5.0f);
  const Case cases[] = {
      {"above the inside", {0, 0}, {10, 0}, {4, 3}, 3.0f, {4, 0}},
      {"beyond the start", {0, 0}, {10, 0}, {-2, 1}, root5, {0, 0}},
      {"beyond the end", {0, 0}, {10, 0}, {12, 1}, root5, {10, 0}},
      {"level with the start", {0, 0}, {10, 0}, {0, 5}, 5.0f, {0, 0}},
      {"on a slanted segment", {0, 0}, {4, 4}, {0, 4}, std::sqrt(8.0f), {2, 2}},
      {"a point segment", {1, 1}, {1, 1}, {4, 5}, 5.0f, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A start value that no case expects, so an output left unwritten fails the checks below.
    cv::Point2f nearest(-99, -99);
    EXPECT_NEAR(c.distance, pcb::segmentDistance(c.a, c.b, c.p, &nearest), 1e-5f);
    EXPECT_NEAR(c.nearest.x, nearest.x, 1e-5f);
    EXPECT_NEAR(c.nearest.y, nearest.y, 1e-5f);
  }
}

TEST(LocateOnLineTest, Tolerances) {
  struct Case {
    const char* name;
    std::vector<cv::Point2f> line;
    cv::Point2f p;
    float tolerance;
    LinePosition expected;
  };
  const std::vector<cv::Point2f> straight{{0, 0}, {10, 0}};
  const std::vector<cv::Point2f> corner{{0, 0}, {10, 0}, {10, 10}};
  // Segments whose box lies far from the point are not measured exactly; the
  // nearest place and the first of equally near segments must not change.
  const std::vector<cv::Point2f> farThenNear{{1000, 1000}, {2000, 1000}, {-1000, 1000},
                                             {-1000, 0},   {0, 0},       {10, 0}};
  const std::vector<cv::Point2f> nearThenFar{{0, 0}, {10, 0}, {1000, 1000}, {2000, 0}};
  const std::vector<cv::Point2f> tieAfterFar{{0, 0},    {10, 0}, {10, 1000},
                                             {0, 1000}, {0, 6},  {10, 6}};
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::nanf("");
  // The tolerance is exclusive: distance 3 with tolerance 3 finds nothing. A fraction very close
  // to 0 or 1 snaps to the contour point, as 9.995 / 10 = 0.9995 becomes {1, 0}, which here is the
  // last point and starts no segment.
  const Case cases[] = {
      {"inside a segment", straight, {4, 3}, 255.0f, {0, 0.4f}},
      {"beyond the start, out of reach", straight, {-2, 1}, 1.0f, {-1, 0}},
      {"beyond the start, within reach", straight, {-2, 1}, 3.0f, {0, 0}},
      {"near the end is the next point", straight, {9.995f, 0.001f}, 1.0f, {1, 0}},
      {"near the start is the point", straight, {0.0005f, 0}, 1.0f, {0, 0}},
      {"a distance equal to the tolerance is out", straight, {4, 3}, 3.0f, {-1, 0}},
      {"equally near segments: the first wins", corner, {7, 3}, 255.0f, {0, 0.7f}},
      {"the second segment", corner, {11, 6}, 2.0f, {1, 0.6f}},
      {"one point within reach", {{0, 0}}, {0.5f, 0}, 1.0f, {0, 0}},
      {"one point out of reach", {{0, 0}}, {0.5f, 0}, 0.4f, {-1, -1.0f}},
      {"no points", {}, {0, 0}, 255.0f, {-1, 0}},
      {"the nearest segment after far ones", farThenNear, {4, 3}, 255.0f, {4, 0.4f}},
      {"far segments after the nearest keep its place", nearThenFar, {4, 3}, 255.0f, {0, 0.4f}},
      {"a tie across a far segment goes to the first", tieAfterFar, {5, 3}, 255.0f, {0, 0.5f}},
      {"far from the origin",
       {{1e6f, 1e6f}, {1e6f + 10, 1e6f}},
       {1e6f + 4, 1e6f + 3},
       255.0f,
       {0, 0.4f}},
      {"a segment to an infinite point never wins",
       {{0, 0}, {10, 0}, {inf, 0}},
       {4, 3},
       255.0f,
       {0, 0.4f}},
      {"a point that is not a number is not located", straight, {nan, 3}, 255.0f, {-1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LinePosition found = pcb::locateOnLine(contourOf(c.line), c.p, c.tolerance);
    EXPECT_EQ(c.expected.segment, found.segment);
    EXPECT_NEAR(c.expected.t, found.t, 1e-5f);
  }
}

// The point is 1 away, inside the tolerance of 5, so segment 0 is found, but its zero length
// leaves no defined fraction. A caller that needs one must drop repeated points first.
TEST(LocateOnLineTest, AZeroLengthNearestSegmentGivesAFractionThatIsNotANumber) {
  const LinePosition found = pcb::locateOnLine(contourOf({{1, 1}, {1, 1}}), {1, 2}, 5.0f);
  EXPECT_EQ(0, found.segment);
  EXPECT_TRUE(std::isnan(found.t));
}

// The nearest place by the plain definition: every segment measured, the
// first strictly nearest one kept.
pcb::NearestPlace nearestByEverySegment(const ScratchVector<ContourPoint>& points, cv::Point2f p) {
  float best = std::numeric_limits<float>::max();
  LinePosition place{-1, 0.0f};
  for (std::size_t i = 1; i < points.size(); ++i) {
    const cv::Point2f a = points[i - 1].pos;
    const cv::Point2f b = points[i].pos;
    cv::Point2f q;
    const float dist = pcb::segmentDistance(a, b, p, &q);
    if (!(best > dist)) continue;
    best = dist;
    const auto segment = static_cast<std::int32_t>(i - 1);
    const float t = pcb::vectorLength(q - a) / pcb::vectorLength(b - a);
    place = t < 0.001f   ? LinePosition{segment, 0.0f}
            : t > 0.999f ? LinePosition{segment + 1, 0.0f}
                         : LinePosition{segment, t};
  }
  return {best, place, {-1, 0.0f}};
}

// Locating `p` gives what measuring every segment gives, bit for bit (on a
// zero-length nearest segment both fractions are not a number).
void expectWhatEverySegmentGives(const ScratchVector<ContourPoint>& points,
                                 const SegmentBoxes& segments, cv::Point2f p) {
  const pcb::NearestPlace expected = nearestByEverySegment(points, p);
  const pcb::NearestPlace found = pcb::nearestOnLine(points, segments, p);
  EXPECT_EQ(0, std::memcmp(&expected.distance, &found.distance, sizeof(float)));
  EXPECT_EQ(expected.place.segment, found.place.segment);
  EXPECT_EQ(0, std::memcmp(&expected.place.t, &found.place.t, sizeof(float)));
}

// A line of `length` points from `start`, each a random step from the last.
std::vector<cv::Point2f> randomWalk(std::mt19937& random, cv::Point2f start, int length) {
  std::uniform_real_distribution<float> step(-3.0f, 3.0f);
  std::vector<cv::Point2f> polyline{start};
  for (int k = 1; k < length; ++k) {
    const cv::Point2f last = polyline.back();
    polyline.push_back({last.x + 4.0f * step(random), last.y + 4.0f * step(random)});
  }
  return polyline;
}

// Segments and runs of segments far from the point are passed over without
// being measured; the place found must be the one measuring every segment
// gives, bit for bit: on winding lines of many runs, with repeated points,
// with runs that touch and lines that come back to the same place or go back
// the way they came (ties).
TEST(NearestOnLineTest, PassingOverFarSegmentsFindsWhatMeasuringEverySegmentFinds) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> step(-3.0f, 3.0f);
  std::uniform_real_distribution<float> spot(-40.0f, 140.0f);
  for (int trial = 0; trial < 200; ++trial) {
    SCOPED_TRACE("line " + std::to_string(trial));
    std::vector<cv::Point2f> polyline{{50.0f, 50.0f}};
    const int length = 2 + trial % 60;
    for (int k = 1; k < length; ++k) {
      const cv::Point2f last = polyline.back();
      // Every seventh point repeats, every eleventh comes back to the start.
      if (k % 7 == 0)
        polyline.push_back(last);
      else if (k % 11 == 0)
        polyline.push_back(polyline.front());
      else
        polyline.push_back({last.x + 4.0f * step(random), last.y + 4.0f * step(random)});
    }
    // Every third line goes back the way it came: each place has an equally
    // near twin in a later run, where the search may start.
    if (trial % 3 == 0) polyline.insert(polyline.end(), polyline.rbegin(), polyline.rend());
    const ScratchVector<ContourPoint> points = contourOf(polyline);
    const SegmentBoxes segments = pcb::segmentBoxes(points);
    for (int query = 0; query < 20; ++query) {
      const cv::Point2f p = query % 5 == 0 ? polyline[query % polyline.size()]
                                           : cv::Point2f(spot(random), spot(random));
      expectWhatEverySegmentGives(points, segments, p);
    }
  }
}

// The gaps of a line's runs found while seeking the nearest run are kept
// for the pass over the runs on lines of up to 64 runs; longer lines work
// them out again. Both must find what measuring every segment finds.
TEST(NearestOnLineTest, LinesOfManyRunsFindWhatMeasuringEverySegmentFinds) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> spot(-100.0f, 300.0f);
  for (const int length : {500, 513, 520, 700}) {
    SCOPED_TRACE("points " + std::to_string(length));
    const std::vector<cv::Point2f> polyline = randomWalk(random, {100.0f, 100.0f}, length);
    const ScratchVector<ContourPoint> points = contourOf(polyline);
    const SegmentBoxes segments = pcb::segmentBoxes(points);
    for (int query = 0; query < 40; ++query) {
      const cv::Point2f p = query % 4 == 0 ? polyline[(query * 37) % polyline.size()]
                                           : cv::Point2f(spot(random), spot(random));
      expectWhatEverySegmentGives(points, segments, p);
    }
  }
}

// The search starts from the measure of the segment whose box lies nearest
// and takes that segment's distance from there: on lines whose points or
// distances are not finite it must still give what measuring every segment
// gives.
TEST(NearestOnLineTest, LinesOfPointsOrDistancesThatAreNotFiniteFindWhatEverySegmentFinds) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float huge = 3e38f;
  const std::vector<std::vector<cv::Point2f>> lines = {
      {{0, 0}, {inf, 0}, {10, 10}, {20, 10}},
      {{0, 0}, {5, nan}, {10, 10}, {20, 10}},
      {{-huge, -huge}, {huge, huge}, {huge, -huge}},
      {{0, 0}, {1, 0}, {1, 0}, {2, 0}, {-huge, huge}},
  };
  const std::vector<cv::Point2f> queries = {{0, 0},       {15, 9},  {1, 0},  {-huge, 0},
                                            {huge, huge}, {inf, 0}, {nan, 1}};
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const ScratchVector<ContourPoint> points = contourOf(lines[l]);
    const SegmentBoxes segments = pcb::segmentBoxes(points);
    for (std::size_t q = 0; q < queries.size(); ++q) {
      SCOPED_TRACE("line " + std::to_string(l) + ", query " + std::to_string(q));
      expectWhatEverySegmentGives(points, segments, queries[q]);
    }
  }
}

void expectSameBoxes(const std::vector<SegmentBox>& expected,
                     const std::vector<SegmentBox>& actual) {
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("box " + std::to_string(i));
    EXPECT_EQ(expected[i].minX, actual[i].minX);
    EXPECT_EQ(expected[i].maxX, actual[i].maxX);
    EXPECT_EQ(expected[i].minY, actual[i].minY);
    EXPECT_EQ(expected[i].maxY, actual[i].maxY);
    EXPECT_EQ(expected[i].size, actual[i].size);
    EXPECT_EQ(expected[i].finite, actual[i].finite);
  }
}

// Boxes worked out into the lists of an earlier line: lines longer and
// shorter than the one before, one point and none, must give what boxes
// worked out afresh give, and locate the same places.
TEST(SegmentBoxesTest, BoxesFilledIntoTheListsOfAnEarlierLineAreThoseOfTheLineAlone) {
  const std::vector<std::vector<cv::Point2f>> lines = {
      {{0, 0}, {3, 0}, {3, 4}, {9, 4}, {9, 9}, {1, 9}, {1, 2}, {0, 5}, {2, 7}, {4, 4}, {6, 1}},
      {{5, 5}, {6, 6}},
      {},
      {{1, 1}},
      {{0, 0}, {1, 0}, {1, 0}, {2, 3}, {4, 4}, {7, 1}, {8, 8}, {0, 9}, {3, 3}, {5, 0}},
  };
  SegmentBoxes reused;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    SCOPED_TRACE("line " + std::to_string(l));
    const ScratchVector<ContourPoint> points = contourOf(lines[l]);
    pcb::fillSegmentBoxes(points, &reused);
    const SegmentBoxes fresh = pcb::segmentBoxes(points);
    ASSERT_EQ(fresh.boxes.size(), reused.boxes.size());
    ASSERT_EQ(fresh.chunks.size(), reused.chunks.size());
    expectSameBoxes(fresh.boxes, reused.boxes);
    expectSameBoxes(fresh.chunks, reused.chunks);
    for (const cv::Point2f& p : {cv::Point2f(2, 2), cv::Point2f(8, 5), cv::Point2f(-1, 4)}) {
      const pcb::NearestPlace expected = pcb::nearestOnLine(points, fresh, p);
      const pcb::NearestPlace found = pcb::nearestOnLine(points, reused, p);
      EXPECT_EQ(0, std::memcmp(&expected.distance, &found.distance, sizeof(float)));
      EXPECT_EQ(expected.place.segment, found.place.segment);
      EXPECT_EQ(0, std::memcmp(&expected.place.t, &found.place.t, sizeof(float)));
    }
  }
}

}  // namespace
