#include "geometry/PixelRounding.h"

#include <cmath>
#include <limits>

namespace pcb {

std::int32_t saturateToInt(double value) {
  constexpr double kLow = std::numeric_limits<std::int32_t>::min();
  constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
  if (std::isnan(value)) return std::numeric_limits<std::int32_t>::min();
  if (value <= kLow) return std::numeric_limits<std::int32_t>::min();
  if (value >= kHigh) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

std::int32_t roundHalfAwayFromZero(float value) { return saturateToInt(std::round(value)); }

// Independent of the floating-point rounding mode, which a client may change.
std::int32_t roundHalfToEven(float value) {
  const double exact = value;
  double nearest = std::round(exact);
  if (std::fabs(nearest - exact) == 0.5) nearest = 2.0 * std::round(exact / 2.0);
  return saturateToInt(nearest);
}

// The half is added in double precision: a float sum would round values just
// below one half up to the next integer.
std::int32_t addHalfAndTruncate(float value) {
  return saturateToInt(std::trunc(static_cast<double>(value) + 0.5));
}

std::int32_t floorToInt(double value) { return saturateToInt(std::floor(value)); }

}  // namespace pcb
