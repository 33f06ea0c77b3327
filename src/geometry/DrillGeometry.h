#pragma once

#include <cstdint>
#include <opencv2/core/types.hpp>

#include "../common/ScratchArena.h"
#include "ContourLine.h"

// A circle item of a drill class, in the coordinates of its record's region.
struct DrillFeature {
  std::int32_t kind = 0;  // 0 for a circle item
  cv::Point2f center;
  float radius = 0.0f;  // pixels
  LineSet ring;         // the closed circle polygon
  LineSet traces;
};

// One drill group or drill class in panel pixels. Lines, centres and features
// are in the coordinates of `roi`. Lists allocate from the scratch arena.
struct DrillGeometry {
  std::uint32_t id = 0;
  cv::Rect2f roi;       // region of interest in panel pixels
  cv::Point2f center;   // drill groups only
  float radius = 0.0f;  // drill groups only, pixels
  LineSet outline;      // drill groups: the circle; classes: the traced outline
  LineSet traceSet1;
  LineSet traceSet2;
  ScratchVector<DrillFeature> features;  // classes: one per circle item
};
