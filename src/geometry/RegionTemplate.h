#pragma once

#include <cstdint>
#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>
#include <string>

#include "../common/ScratchArena.h"

// Where one node of the panel tree places a region. `transform` shares the
// node's matrix data.
struct Placement {
  std::uint32_t kind = 0;
  cv::Mat transform;
};

// One named region of the panel tree with all its placements.
struct RegionTemplate {
  cv::Point origin;  // top-left pixel of `mask` in the frame of the region polygons
  cv::Mat mask;      // 8-bit, 255 inside the region's polygons; empty when the box has no area
  std::string name;
  ScratchVector<Placement> placements;  // in visiting order
};
