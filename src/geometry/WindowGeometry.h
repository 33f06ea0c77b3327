#pragma once

#include <array>
#include <cstdint>
#include <opencv2/core/types.hpp>

#include "../common/ScratchArena.h"
#include "ContourLine.h"
#include "../reference/records/ReferenceWindow.h"

// An entry of `WindowGeometry::extraList`; nothing in this library fills one.
struct WindowExtraEntry {
  std::array<std::uint8_t, 24> bytes{};
};

// One inspection window in panel-image pixels. Lists allocate from the
// scratch arena.
struct WindowGeometry {
  std::uint32_t id = 0;  // shown as a signed integer in messages
  std::uint32_t second = 0;
  cv::Rect2f roi;  // the window's box times the scale
  ScratchVector<WindowFeature> features;
  LineSet lines;                             // one line per window part, in part order
  ScratchVector<cv::Point2f> controlPoints;  // of all parts, parts in order
  ScratchVector<WindowExtraEntry> extraList;
};
