#pragma once

#include <cmath>
#include <opencv2/core/types.hpp>

namespace pcb {

// Length of (dx, dy) in single precision; 0 when the squared sum is not a
// number. Inline, as the line operations and the location of points call it
// for every segment they measure; the exported vectorLength is this, so a
// client built against it keeps finding it in the library.
inline float lengthOf(cv::Point2f d) {
  const float sum = d.x * d.x + d.y * d.y;
  return sum >= 0.0f ? std::sqrt(sum) : 0.0f;
}

}  // namespace pcb
