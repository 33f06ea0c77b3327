#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "geometry/PixelRounding.h"

namespace {

TEST(PixelRoundingTest, EachRuleOnItsTies) {
  struct Case {
    float value;
    std::int32_t awayFromZero, toEven, halfUpTruncated;
  };
  // -0.7 parts the rules: the first two give -1, but -0.7 + 0.5 = -0.2 truncates to 0.
  const Case cases[] = {
      {2.5f, 3, 2, 3},       {3.5f, 4, 4, 4},   {-2.5f, -3, -2, -2},
      {-0.7f, -1, -1, 0},    {-0.5f, -1, 0, 0}, {-0.4f, 0, 0, 0},
      {0.4999999f, 0, 0, 0}, {1.2f, 1, 1, 1},   {-1.7f, -2, -2, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(c.awayFromZero, pcb::roundHalfAwayFromZero(c.value));
    EXPECT_EQ(c.toEven, pcb::roundHalfToEven(c.value));
    EXPECT_EQ(c.halfUpTruncated, pcb::addHalfAndTruncate(c.value));
  }
}

TEST(PixelRoundingTest, OutOfRangeSaturates) {
  const std::int32_t low = std::numeric_limits<std::int32_t>::min();
  const std::int32_t high = std::numeric_limits<std::int32_t>::max();
  EXPECT_EQ(high, pcb::roundHalfAwayFromZero(1e20f));
  EXPECT_EQ(low, pcb::roundHalfToEven(-1e20f));
  EXPECT_EQ(high, pcb::addHalfAndTruncate(std::numeric_limits<float>::infinity()));
  // Not a number gives the lowest value, as a huge negative input does.
  EXPECT_EQ(low, pcb::floorToInt(std::nan("")));
}

// The nearest integer to `value`, ties away from zero, worked out from its
// floor and the exact remainder: the oracle the rounding is held to. Not the
// maths library's rounding, which one C library for Windows gets wrong just
// below a half.
double exactlyRounded(float value) {
  const double exact = value;
  const double floor = std::floor(exact);
  const double rest = exact - floor;  // exact: a float's remainder fits in a double
  if (rest > 0.5 || (rest == 0.5 && exact > 0.0)) return floor + 1.0;
  return floor;
}

// Rounding away from zero is worked out without the maths library's
// rounding inside the 32-bit range; it must give the exact rounding,
// saturated, on every float: near each half, at the ends of the range, on
// values too small for the added half to stay exact, and on values that are
// not numbers.
TEST(PixelRoundingTest, AwayFromZeroIsTheExactRoundingSaturated) {
  std::vector<float> values = {0.0f,
                               -0.0f,
                               0.49999997f,
                               -0.49999997f,
                               0.5f,
                               -0.5f,
                               1e-30f,
                               -1e-30f,
                               std::numeric_limits<float>::denorm_min(),
                               8388607.5f,
                               -8388607.5f,
                               16777215.0f,
                               2147483520.0f,
                               -2147483520.0f,
                               2147483648.0f,
                               -2147483648.0f,
                               std::numeric_limits<float>::max(),
                               std::numeric_limits<float>::lowest(),
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN()};
  for (int k = -40; k <= 40; ++k) {
    const float half = static_cast<float>(k) + 0.5f;
    values.push_back(half);
    values.push_back(std::nextafter(half, 0.0f));
    values.push_back(std::nextafter(half, 2.0f * half));
  }
  std::mt19937 random(3);
  std::uniform_int_distribution<std::uint32_t> bits;
  for (int i = 0; i < 100000; ++i) {
    const std::uint32_t pattern = bits(random);
    float value = 0.0f;
    std::memcpy(&value, &pattern, sizeof value);
    values.push_back(value);
  }
  std::uniform_real_distribution<float> pixels(-5000.0f, 5000.0f);
  for (int i = 0; i < 100000; ++i) values.push_back(pixels(random));
  for (float value : values) {
    SCOPED_TRACE(value);
    EXPECT_EQ(pcb::saturateToInt(exactlyRounded(value)), pcb::roundHalfAwayFromZero(value));
  }
}

}  // namespace
