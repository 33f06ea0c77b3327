#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// The conversions of float coordinates to whole pixels. Each stage of the
// conversion has its own rule and stored geometry depends on it, so callers
// name the rule they need. Results outside the 32-bit range saturate; a value
// that is not a number gives the smallest 32-bit integer, as the processor's
// own conversion does.

namespace pcb {

// Inline, as floorToInt: both run for every step of every resampled line.
inline std::int32_t saturateToInt(double value) {
  constexpr double kLow = std::numeric_limits<std::int32_t>::min();
  constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
  if (std::isnan(value)) return std::numeric_limits<std::int32_t>::min();
  if (value <= kLow) return std::numeric_limits<std::int32_t>::min();
  if (value >= kHigh) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

// Nearest integer, ties away from zero (2.5 -> 3, -2.5 -> -3). Inline, as
// the labels round every point of every window line with it. Inside the
// 32-bit range the half is added in double, where the sum of a float and a
// half is exact (or, for a float too small for that, still below one), and
// the sum is truncated: the exact rounding, without a call into the maths
// library (whose roundf in one C library for Windows rounds the float just
// below a half away from zero).
inline std::int32_t roundHalfAwayFromZero(float value) {
  constexpr double kRange = 2147483648.0;  // 2^31
  const double exact = value;
  if (exact > -kRange && exact < kRange) {
    return static_cast<std::int32_t>(exact + std::copysign(0.5, exact));
  }
  return saturateToInt(std::round(value));
}

// Nearest integer, ties to even (2.5 -> 2, 3.5 -> 4).
std::int32_t roundHalfToEven(float value);

// value + 0.5, truncated toward zero (-0.7 -> 0, 2.5 -> 3).
std::int32_t addHalfAndTruncate(float value);

inline std::int32_t floorToInt(double value) { return saturateToInt(std::floor(value)); }

}  // namespace pcb
