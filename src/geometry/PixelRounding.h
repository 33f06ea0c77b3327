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

// Nearest integer, ties away from zero (2.5 -> 3, -2.5 -> -3).
std::int32_t roundHalfAwayFromZero(float value);

// Nearest integer, ties to even (2.5 -> 2, 3.5 -> 4).
std::int32_t roundHalfToEven(float value);

// value + 0.5, truncated toward zero (-0.7 -> 0, 2.5 -> 3).
std::int32_t addHalfAndTruncate(float value);

inline std::int32_t floorToInt(double value) { return saturateToInt(std::floor(value)); }

}  // namespace pcb
