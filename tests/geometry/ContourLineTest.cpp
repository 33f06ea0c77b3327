/*
 * Checks the contour line functions on small shapes worked out by hand and on random lines from
 * fixed seeds. The functions form a chain: contours become lines, lines are scaled, smoothed and
 * resampled to steps of 1.5, then given tangents and measured, and traceContours runs that chain
 * as a whole. Positions stored on a line as a segment and a fraction must be moved along when its
 * points are replaced, which is what the toNormal and renormalise tests watch. Two combined
 * functions are held to the exact results of the separate ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "geometry/ContourLine.h"

namespace {

using Points = std::vector<cv::Point2f>;

// Gives the points zero tangents, so a tangent that is not zero afterwards was set by the test or
// by the function under test.
ScratchVector<ContourPoint> contourOf(const Points& points) {
  ScratchVector<ContourPoint> out;
  for (const cv::Point2f& p : points) out.push_back({p, {0.0f, 0.0f}});
  return out;
}

Points positionsOf(const ScratchVector<ContourPoint>& points) {
  Points out;
  for (const ContourPoint& p : points) out.push_back(p.pos);
  return out;
}

void expectPointsNear(const Points& expected, const Points& actual, float tolerance) {
  // ASSERT leaves only this helper, not the calling test, but it keeps the loop from reading past
  // the shorter list.
  ASSERT_EQ(expected.size(), actual.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("point " + std::to_string(i));
    EXPECT_NEAR(expected[i].x, actual[i].x, tolerance);
    EXPECT_NEAR(expected[i].y, actual[i].y, tolerance);
  }
}

float distance(cv::Point2f a, cv::Point2f b) { return std::hypot(a.x - b.x, a.y - b.y); }

TEST(BuildLineSetTest, OneDefaultLinePerContourInOrder) {
  // The empty contour in the middle still gets a line, so the index of a line equals the index of
  // its contour.
  const LineSet set = pcb::buildLineSet({{{1, 2}, {3, 4}}, {}, {{5, 6}}});
  ASSERT_EQ(3u, set.lines.size());
  EXPECT_EQ(3, set.count);
  EXPECT_EQ(1, set.kind);
  for (int i = 0; i < 3; ++i) {
    const ContourLine& line = set.lines[i];
    EXPECT_EQ(i, line.index);
    EXPECT_EQ(-1, line.label);
    EXPECT_EQ(1, line.partFlag);
    for (const ContourPoint& p : line.points) EXPECT_EQ(cv::Point2f(0, 0), p.dir);
  }
  EXPECT_EQ((Points{{1, 2}, {3, 4}}), positionsOf(set.lines[0].points));
  EXPECT_TRUE(set.lines[1].points.empty());
  EXPECT_EQ((Points{{5, 6}}), positionsOf(set.lines[2].points));
}

// New points lie 1.5 apart measured along the line, and the last given point is kept. Length 4
// gives arcs 0, 1.5 and 3 and a short last step of 1. Round the corner, arc 1.5 is 1 along the
// first leg and 0.5 up the second, hence (1, 0.5). For 3.0005 the remainder of 0.0005 gets no
// point of its own; the point at arc 3 moves to the end instead.
TEST(ToNormalTest, ResamplesPolylinesToTheStep) {
  struct Case {
    const char* name;
    Points input;
    Points expected;
  };
  const Case cases[] = {
      {"length 3 ends on the given end point", {{0, 0}, {3, 0}}, {{0, 0}, {1.5f, 0}, {3, 0}}},
      {"length 4 keeps a last step of 1", {{0, 0}, {4, 0}}, {{0, 0}, {1.5f, 0}, {3, 0}, {4, 0}}},
      {"length 1 keeps both ends", {{0, 0}, {1, 0}}, {{0, 0}, {1, 0}}},
      {"length 1.5 is one step", {{0, 0}, {0, 1.5f}}, {{0, 0}, {0, 1.5f}}},
      {"a remainder below 0.001 snaps to the end",
       {{0, 0}, {3.0005f, 0}},
       {{0, 0}, {1.5f, 0}, {3.0005f, 0}}},
      {"steps follow the arc round a corner",
       {{0, 0}, {1, 0}, {1, 2}},
       {{0, 0}, {1, 0.5f}, {1, 2}}},
      {"equal points keep one point", {{2, 2}, {2, 2}, {2, 2}}, {{2, 2}}},
      {"a single point is left alone", {{7, 7}}, {{7, 7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchVector<ContourPoint> points = contourOf(c.input);
    pcb::toNormal(points, {});
    expectPointsNear(c.expected, positionsOf(points), 1e-5f);
  }
}

// The first and last points are carried over whole, with their tangents. A point made in between
// gets a zero tangent, so tangents have to be computed again after resampling.
TEST(ToNormalTest, TheGivenEndPointKeepsItsTangent) {
  ScratchVector<ContourPoint> points = contourOf({{0, 0}, {3, 0}});
  points[0].dir = {1, 0};
  points[1].dir = {0, 1};
  pcb::toNormal(points, {});
  ASSERT_EQ(3u, points.size());
  EXPECT_EQ(cv::Point2f(1, 0), points[0].dir);
  EXPECT_EQ(cv::Point2f(0, 0), points[1].dir);
  EXPECT_EQ(cv::Point2f(0, 1), points[2].dir);
}

// A position is a segment index and a fraction t towards the next point. On the line of length 4,
// t 0.25 is arc 1, which is 1/1.5 of the first new step; t 0.8 is arc 3.2, which is 0.2 into the
// last step from 3 to 4. Values that name no place on the line, such as segment -1 or one past the
// end, come back as they were.
TEST(ToNormalTest, RemapsPositionsToTheSamePlace) {
  struct Case {
    const char* name;
    float length;
    LinePosition before;
    LinePosition after;
  };
  const float nan = std::nanf("");
  const Case cases[] = {
      {"the start stays", 3, {0, 0}, {0, 0}},
      {"arc 1.5 is the second point", 3, {0, 0.5f}, {1, 0}},
      {"the old last point is the new last point", 3, {1, 0}, {2, 0}},
      {"the old last point on a line of four", 4, {1, 0}, {3, 0}},
      {"inside a full step", 4, {0, 0.25f}, {0, 1.0f / 1.5f}},
      {"inside the short last step", 4, {0, 0.8f}, {2, 0.2f}},
      {"a fraction above 0.999 of the last step is the end", 4, {0, 0.9999f}, {3, 0}},
      {"not located stays", 4, {-1, 0}, {-1, 0}},
      {"not located on a one-point line stays", 4, {-1, -1.0f}, {-1, -1.0f}},
      {"a fraction past the last point stays", 4, {1, 0.5f}, {1, 0.5f}},
      {"a segment past the line stays", 4, {5, 0.25f}, {5, 0.25f}},
      {"a fraction that is not a number stays", 4, {0, nan}, {0, nan}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchVector<ContourPoint> points = contourOf({{0, 0}, {c.length, 0}});
    LinePosition position = c.before;
    pcb::toNormal(points, {&position});
    EXPECT_EQ(c.after.segment, position.segment);
    // Not-a-number compares unequal to itself and would fail the near check, so it has its own
    // branch.
    if (std::isnan(c.after.t)) {
      EXPECT_TRUE(std::isnan(position.t));
    } else {
      EXPECT_NEAR(c.after.t, position.t, 1e-5f);
    }
  }
}

TEST(ToNormalTest, APositionBeyondTheResampledLineIsReportedAndClamped) {
  // The remainder 0.0005 is snapped away, so arc 3.0002 lies past the new end.
  ScratchVector<ContourPoint> points = contourOf({{0, 0}, {3.0005f, 0}});
  LinePosition position{0, 0.9999f};
  // The message goes to standard output, so the capture must begin before the call.
  testing::internal::CaptureStdout();
  pcb::toNormal(points, {&position});
  EXPECT_EQ("toNormal error 2\n", testing::internal::GetCapturedStdout());
  EXPECT_EQ(2, position.segment);
  EXPECT_EQ(0.0f, position.t);
}

// The distance between the ends, 6e38, exceeds the float range and becomes infinite, so no number
// of steps could cover it. Points and position must then stay exactly as given.
TEST(ToNormalTest, AnInfinitelyLongLineIsLeftAsItIs) {
  const float huge = 3e38f;
  ScratchVector<ContourPoint> points = contourOf({{-huge, 0}, {huge, 0}});
  LinePosition position{0, 0.5f};
  pcb::toNormal(points, {&position});
  EXPECT_EQ((Points{{-huge, 0}, {huge, 0}}), positionsOf(points));
  EXPECT_EQ(0, position.segment);
  EXPECT_EQ(0.5f, position.t);
}

// On a straight line the distance between two points equals the arc between them, so the step can
// be checked for equality and not just as an upper limit.
TEST(ToNormalTest, StraightLinesOfRandomPiecesStepByOneAndAHalf) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> piece(0.0f, 5.0f);
  std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const float a = angle(random);
    const cv::Point2f u(std::cos(a), std::sin(a));
    Points input{{0, 0}};
    float along = 0;
    for (int i = 0; i < 8; ++i) {
      along += piece(random);
      input.push_back({u.x * along, u.y * along});
    }
    ScratchVector<ContourPoint> points = contourOf(input);
    pcb::toNormal(points, {});
    // Also protects the size() - 2 below from wrapping round on a shorter line.
    ASSERT_GE(points.size(), 2u);
    // Stops before the last step, which may be shorter. The tolerance of 2e-3 leaves room for a
    // remainder of up to 0.001 that is snapped to the end.
    for (std::size_t i = 0; i + 2 < points.size(); ++i) {
      EXPECT_NEAR(1.5f, distance(points[i].pos, points[i + 1].pos), 2e-3f);
    }
    const float last = distance(points[points.size() - 2].pos, points.back().pos);
    EXPECT_GT(last, 0.0f);
    EXPECT_LE(last, 1.5f + 2e-3f);
    // Exact, because the end point is copied and not interpolated.
    EXPECT_EQ(input.back(), points.back().pos);
  }
}

// A closed line repeats its first point at the end, so it has count + 1 points. count must be at
// least 1 for that.
Points randomPolyline(std::mt19937& random, int count, bool closed) {
  std::uniform_real_distribution<float> coordinate(-20.0f, 20.0f);
  Points points;
  for (int i = 0; i < count; ++i) points.push_back({coordinate(random), coordinate(random)});
  if (closed) points.push_back(points.front());
  return points;
}

TEST(ToNormalTest, RandomPolylinesStayOnTheirStepsAndClosedLinesStayClosed) {
  std::mt19937 random(11);
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const bool closed = round % 2 == 0;
    ScratchVector<ContourPoint> points = contourOf(randomPolyline(random, 6, closed));
    const cv::Point2f first = points.front().pos;
    pcb::toNormal(points, {});
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      // Only an upper limit here: where a step goes round a corner, the straight distance is
      // shorter than the 1.5 along the line.
      EXPECT_LE(distance(points[i].pos, points[i + 1].pos), 1.5f + 2e-3f);
    }
    EXPECT_EQ(first, points.front().pos);
    if (closed) {
      EXPECT_EQ(points.front().pos, points.back().pos);
    }
  }
}

TEST(RenormaliseTest, RemapsPositionsAndAllThreePlacesOfEveryTriple) {
  ContourLine line;
  line.points = contourOf({{0, 0}, {4, 0}});
  line.positions.push_back({0, 0.25f});
  line.triples.push_back({{0, 0.8f}, {1, 0}, {-1, 0}, 9});
  pcb::renormalise(line);
  ASSERT_EQ(4u, line.points.size());
  EXPECT_EQ(0, line.positions[0].segment);
  EXPECT_NEAR(1.0f / 1.5f, line.positions[0].t, 1e-5f);
  const PositionTriple& triple = line.triples[0];
  EXPECT_EQ(2, triple.a.segment);
  EXPECT_NEAR(0.2f, triple.a.t, 1e-5f);
  EXPECT_EQ(3, triple.b.segment);
  EXPECT_EQ(0.0f, triple.b.t);
  EXPECT_EQ(-1, triple.c.segment);
  EXPECT_EQ(9u, triple.value);
}

// From raw points kept apart, the line comes out as renormalise makes it in
// place, bit for bit: on a line it resamples, on one it leaves as it is, and
// on one too short to resample; the raw points stay untouched.
TEST(RenormaliseTest, FromRawPointsGivesWhatRenormaliseGivesInPlace) {
  const float huge = 3e38f;
  const Points cases[] = {
      {{0, 0}, {4, 0}, {4, 3.3f}, {0.5f, 7}},
      {{-huge, 0}, {huge, 0}},
      {{2, 2}},
      {},
  };
  for (const Points& points : cases) {
    SCOPED_TRACE(testing::PrintToString(points));
    ContourLine inPlace;
    inPlace.points = contourOf(points);
    inPlace.positions = {{0, 0.25f}, {1, 0.5f}, {-1, 0}};
    inPlace.triples.push_back({{0, 0.8f}, {1, 0}, {2, 0.1f}, 9});
    // Both lines start with the same positions and triples, so a difference afterwards can only
    // come from the function used. On the shorter cases some of these positions lie past the end
    // and have to come through unchanged.
    ContourLine fromRaw = inPlace;
    const ScratchVector<ContourPoint> raw = contourOf(points);
    pcb::renormalise(inPlace);
    pcb::renormaliseFrom(raw, fromRaw);
    EXPECT_EQ(positionsOf(inPlace.points), positionsOf(fromRaw.points));
    ASSERT_EQ(inPlace.positions.size(), fromRaw.positions.size());
    for (std::size_t i = 0; i < inPlace.positions.size(); ++i) {
      EXPECT_EQ(inPlace.positions[i].segment, fromRaw.positions[i].segment);
      EXPECT_EQ(inPlace.positions[i].t, fromRaw.positions[i].t);
    }
    EXPECT_EQ(inPlace.triples[0].a.segment, fromRaw.triples[0].a.segment);
    EXPECT_EQ(inPlace.triples[0].a.t, fromRaw.triples[0].a.t);
    EXPECT_EQ(inPlace.triples[0].c.segment, fromRaw.triples[0].c.segment);
    EXPECT_EQ(inPlace.triples[0].c.t, fromRaw.triples[0].c.t);
    EXPECT_EQ(points, positionsOf(raw));
  }
}

// A point is pulled towards the chord between the points three before and three after it, so seven
// points are the fewest that give an inner point both partners. With six, the bump keeps its
// height of 1.
TEST(SmoothLineTest, SevenPointsAreSmoothedSixAreNot) {
  struct Case {
    const char* name;
    Points input;
    Points expected;
  };
  const Case cases[] = {
      {"six points",
       {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 0}, {5, 0}},
       {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 0}, {5, 0}}},
      // The bump at (3, 1) moves 0.375 of its distance towards the chord
      // (0, 0)-(6, 0); every other point already lies on its chord.
      {"seven points",
       {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 0}, {5, 0}, {6, 0}},
       {{0, 0}, {1, 0}, {2, 0}, {3, 0.625f}, {4, 0}, {5, 0}, {6, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchVector<ContourPoint> points = contourOf(c.input);
    pcb::smoothLine(points);
    expectPointsNear(c.expected, positionsOf(points), 1e-6f);
  }
}

// Smoothing moves the points, so the old tangents no longer fit and are cleared. Tangents must be
// computed after smoothing, not before.
TEST(SmoothLineTest, ResetsTangents) {
  ScratchVector<ContourPoint> points =
      contourOf({{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 0}, {5, 0}, {6, 0}});
  for (ContourPoint& p : points) p.dir = {1, 0};
  pcb::smoothLine(points);
  for (const ContourPoint& p : points) EXPECT_EQ(cv::Point2f(0, 0), p.dir);
}

TEST(SmoothLineTest, ClosedLinesWrapRoundAndStayClosed) {
  std::mt19937 random(5);
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Gives 6 to 10 corners plus the repeated first point, so each ring has at least the seven
    // points that smoothing needs.
    ScratchVector<ContourPoint> points = contourOf(randomPolyline(random, 6 + round % 5, true));
    pcb::smoothLine(points);
    EXPECT_EQ(points.front().pos, points.back().pos);
  }
}

TEST(SmoothLineTest, AClosedLineTakesItsFirstNeighboursFromTheOtherEnd) {
  // Closed octagon-like ring: the start moves as every other corner does.
  const Points ring{{0, 0}, {2, -1}, {4, 0}, {5, 2}, {4, 4}, {2, 5}, {0, 4}, {-1, 2}, {0, 0}};
  ScratchVector<ContourPoint> closed = contourOf(ring);
  pcb::smoothLine(closed);
  // A = points[n - 4] = (2, 5), B = (0, 0), C = points[3] = (5, 2).
  const double cross = (0.0 - 2.0) * (2.0 - 0.0) - (5.0 - 0.0) * (0.0 - 5.0);
  const double len = std::hypot(3.0, -3.0);
  const double k = cross / len * 0.5;
  const cv::Point2f u(3.0f / static_cast<float>(len), -3.0f / static_cast<float>(len));
  // The factors 0.5 and 0.75 make up the 0.375 of the seven-point case. The nearest chord point is
  // (3.5, 3.5), so the start is expected at 0.375 of that, (1.3125, 1.3125).
  EXPECT_NEAR(-u.y * k * 0.75, closed.front().pos.x, 1e-5);
  EXPECT_NEAR(u.x * k * 0.75, closed.front().pos.y, 1e-5);
}

TEST(ComputeTangentsTest, SmallCases) {
  struct Case {
    const char* name;
    Points input;
    Points expected;
  };
  const float h = std::sqrt(0.5f);
  // Not a unit vector, so a tangent that was written can be told from one that was left alone.
  const cv::Point2f untouched(9, 9);
  // An inner tangent is the direction from the previous to the next neighbour. At the start of the
  // closed square these are (0, 2) and (2, 0), so the difference points along (1, -1) and gives
  // (h, -h); the end point repeats it.
  const Case cases[] = {
      {"two open points", {{0, 0}, {3, 4}}, {{0.6f, 0.8f}, {0.6f, 0.8f}}},
      {"two closed points are left alone", {{1, 1}, {1, 1}}, {untouched, untouched}},
      {"three closed points are left alone",
       {{1, 1}, {2, 2}, {1, 1}},
       {untouched, untouched, untouched}},
      {"far neighbours are pulled in to one pixel",
       {{0, 0}, {2, 0}, {4, 0}},
       {{1, 0}, {1, 0}, {1, 0}}},
      // Interior point 2 sees equal neighbours: the zero difference is
      // divided by 0.00001 and gives a zero tangent, not a number.
      {"zero difference",
       {{0, 0}, {1, 0}, {1, 0}, {1, 0}, {2, 0}},
       {{1, 0}, {1, 0}, {0, 0}, {1, 0}, {1, 0}}},
      {"zero last step", {{0, 0}, {1, 0}, {1, 0}}, {{1, 0}, {1, 0}, {0, 0}}},
      {"closed square shares one tangent at its ends",
       {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}},
       {{h, -h}, {h, h}, {-h, h}, {-h, -h}, {h, -h}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchVector<ContourPoint> points = contourOf(c.input);
    for (ContourPoint& p : points) p.dir = untouched;
    pcb::computeTangents(points);
    ASSERT_EQ(c.expected.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      SCOPED_TRACE("point " + std::to_string(i));
      EXPECT_NEAR(c.expected[i].x, points[i].dir.x, 1e-6f);
      EXPECT_NEAR(c.expected[i].y, points[i].dir.y, 1e-6f);
    }
  }
}

TEST(MeasureLineTest, LengthAndLongestStep) {
  ContourLine line;
  line.points = contourOf({{0, 0}, {3, 4}, {3, 5}});
  pcb::measureLine(line);
  EXPECT_FLOAT_EQ(6.0f, line.length);
  EXPECT_FLOAT_EQ(5.0f, line.maxStep);
  // Measures the same line object again, so the zeros show that the earlier 6 and 5 are
  // overwritten and not kept.
  line.points = contourOf({{1, 1}});
  pcb::measureLine(line);
  EXPECT_EQ(0.0f, line.length);
  EXPECT_EQ(0.0f, line.maxStep);
}

// The bits of a float, so that two results that are not a number compare.
std::uint32_t bitsOf(float value) {
  std::uint32_t bits = 0;
  // memcpy reads the bytes without breaking the aliasing rules, as a cast of the pointer would.
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Bits are compared because equality is too coarse here: not-a-number never equals itself, and 0
// equals -0. The infinite, not-a-number and huge cases lead to such values, and the combined
// function must still agree with the separate calls in them.
TEST(TangentsAndMeasureTest, GivesWhatComputeTangentsThenMeasureLineGiveBitForBit) {
  struct Case {
    const char* name;
    Points input;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"no points", {}},
      {"one point", {{1, 2}}},
      {"two open points", {{0, 0}, {3, 4}}},
      {"two closed points", {{1, 1}, {1, 1}}},
      {"three closed points", {{1, 1}, {2, 2}, {1, 1}}},
      {"far neighbours", {{0, 0}, {2, 0}, {4, 0}}},
      {"repeated points", {{0, 0}, {1, 0}, {1, 0}, {1, 0}, {2, 0}}},
      {"closed square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}},
      {"infinite coordinate", {{0, 0}, {inf, 1}, {2, 2}, {3, 3}}},
      {"coordinate not a number", {{0, 0}, {1, nan}, {2, 2}, {3, 3}}},
      {"huge steps", {{-3e38f, 0}, {3e38f, 0}, {3e38f, 3e38f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContourLine apart;
    apart.points = contourOf(c.input);
    pcb::computeTangents(apart.points);
    pcb::measureLine(apart);
    ContourLine together;
    together.points = contourOf(c.input);
    pcb::tangentsAndMeasure(together);
    EXPECT_EQ(bitsOf(apart.length), bitsOf(together.length));
    EXPECT_EQ(bitsOf(apart.maxStep), bitsOf(together.maxStep));
    ASSERT_EQ(apart.points.size(), together.points.size());
    for (std::size_t i = 0; i < apart.points.size(); ++i) {
      SCOPED_TRACE("point " + std::to_string(i));
      EXPECT_EQ(bitsOf(apart.points[i].dir.x), bitsOf(together.points[i].dir.x));
      EXPECT_EQ(bitsOf(apart.points[i].dir.y), bitsOf(together.points[i].dir.y));
    }
  }
}

TEST(TraceContoursTest, ScalesShiftsResamplesAndMeasures) {
  // Scaling comes before the shift: (0, 0) and (2, 0) become (1, 1) and (5, 1). The other order
  // would start at (2, 2). The length of 4 gives four points, too few to be smoothed, so the
  // expected values are exact steps.
  const LineSet set = pcb::traceContours({{{0, 0}, {2, 0}}}, 2.0f, {1, 1});
  ASSERT_EQ(1u, set.lines.size());
  EXPECT_EQ(1, set.count);
  const ContourLine& line = set.lines[0];
  expectPointsNear({{1, 1}, {2.5f, 1}, {4, 1}, {5, 1}}, positionsOf(line.points), 1e-6f);
  for (const ContourPoint& p : line.points) EXPECT_EQ(cv::Point2f(1, 0), p.dir);
  EXPECT_FLOAT_EQ(4.0f, line.length);
  EXPECT_FLOAT_EQ(1.5f, line.maxStep);
}

TEST(TraceContoursTest, LongLinesAreSmoothedAndStayOnTheirSteps) {
  const LineSet set = pcb::traceContours({{{0, 0}, {6, 0}, {6, 6}}}, 1.0f, {0, 0});
  const ContourLine& line = set.lines[0];
  ASSERT_GE(line.points.size(), 8u);
  // The corner is cut by the smoothing.
  bool cut = false;
  // On the given corner a point has either y 0 or x 6, so a point with x below 6 and y above 0
  // exists only if smoothing has cut the corner.
  for (const ContourPoint& p : line.points) cut = cut || (p.pos.x < 6 && p.pos.y > 0);
  EXPECT_TRUE(cut);
  for (std::size_t i = 0; i + 1 < line.points.size(); ++i) {
    EXPECT_LE(distance(line.points[i].pos, line.points[i + 1].pos), 1.5f + 2e-3f);
  }
}

// The count is the circumference rounded up, but at least 2: radius 10 has a circumference of
// 62.83 and gets 63 points, radius 0.1 has 0.63 and is raised to 2. The last point repeats the
// first, so 63 points make 62 steps.
TEST(MakeCircleLinesTest, OnePointPerPixelOfCircumference) {
  struct Case {
    const char* name;
    float radius;
    std::size_t count;
  };
  const Case cases[] = {
      {"radius 10", 10.0f, 63}, {"radius 2", 2.0f, 13}, {"radius 1", 1.0f, 7},
      {"radius 0.1", 0.1f, 2},  {"radius 0", 0.0f, 2},
  };
  const cv::Point2f center(5, 7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LineSet set = pcb::makeCircleLines(center, c.radius);
    ASSERT_EQ(1u, set.lines.size());
    EXPECT_EQ(1, set.count);
    const ScratchVector<ContourPoint>& points = set.lines[0].points;
    ASSERT_EQ(c.count, points.size());
    EXPECT_EQ(points.front().pos, points.back().pos);
    EXPECT_EQ(cv::Point2f(center.x + c.radius, center.y), points.front().pos);
    for (const ContourPoint& p : points) EXPECT_NEAR(c.radius, distance(p.pos, center), 1e-5f);
  }
}

TEST(MakeCircleLinesTest, TangentsAndMeasures) {
  // Two points that coincide form a closed line of two, which computeTangents leaves alone, so the
  // tangents stay zero and the length is 0.
  const LineSet tiny = pcb::makeCircleLines({0, 0}, 0.1f);
  for (const ContourPoint& p : tiny.lines[0].points) EXPECT_EQ(cv::Point2f(0, 0), p.dir);
  EXPECT_EQ(0.0f, tiny.lines[0].length);

  const LineSet circle = pcb::makeCircleLines({0, 0}, 10.0f);
  const ContourLine& line = circle.lines[0];
  // At angle 0 the circle runs straight up.
  EXPECT_NEAR(0.0f, line.points[0].dir.x, 1e-3f);
  EXPECT_NEAR(1.0f, line.points[0].dir.y, 1e-3f);
  EXPECT_EQ(line.points[0].dir, line.points.back().dir);
  // The measured line is a polygon of 62 chords and a little shorter than the true circle, by
  // about 0.03, which the tolerance allows.
  EXPECT_NEAR(2 * 3.14159265f * 10.0f, line.length, 0.1f);
  EXPECT_NEAR(2 * 3.14159265f * 10.0f / 62.0f, line.maxStep, 1e-3f);
}

}  // namespace
