/*
 * Pins down how three rounding rules differ on ties and negative values, and that results outside
 * the 32-bit range stop at its ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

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

}  // namespace
