#pragma once

#include <array>
#include <cstdint>
#include <opencv2/core/types.hpp>

#include "../common/ScratchArena.h"
#include "../reference/records/ReferenceWindow.h"
#include "ContourLine.h"

// An entry of `WindowGeometry::extraList`; nothing in this library fills one.
struct WindowExtraEntry {
  std::array<std::uint8_t, 24> bytes{};
};

// One inspection window, in pixels. `roi` is in panel-image pixels; the
// features, lines and control points are in the window's own frame, relative
// to the roi's top-left corner (not rounded): panel pixel = point + (roi.x,
// roi.y), as the tool's export writes them. Lists allocate from the scratch
// arena.
struct WindowGeometry {
  std::uint32_t id = 0;  // shown as a signed integer in messages
  std::uint32_t second = 0;
  cv::Rect2f roi;  // the window's box times the scale, in panel-image pixels
  ScratchVector<WindowFeature> features;
  LineSet lines;                             // one line per window part, in part order
  ScratchVector<cv::Point2f> controlPoints;  // of all parts, parts in order
  ScratchVector<WindowExtraEntry> extraList;
};
