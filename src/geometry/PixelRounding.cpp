#include "geometry/PixelRounding.h"

#include <cmath>

namespace pcb {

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

}  // namespace pcb
