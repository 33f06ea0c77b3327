#pragma once

#include <vector>

#include "common/ScratchArena.h"
#include "geometry/ContourLine.h"
#include "geometry/LineLocation.h"
#include "geometry/WindowGeometry.h"
#include "reference/records/ReferenceWindow.h"

namespace pcb {

// Carries one reference window over into panel-image pixels: box, features,
// one contour line per part with its control points and three-point items
// located on it, then the lines resampled. Writes to standard output the
// control points it cannot place within 255 pixels of their contour (they
// stay in `positions` with segment -1).
//
// REQUIRES: `target` is a default record. Reads only `source` and writes only
// `target`, so windows may be converted on several threads at once.
void convertWindow(const ReferenceWindow& source, WindowGeometry* target, float scale);

// Room for the unresampled lines of a window's parts, which live only until
// the lines are resampled: kept from window to window by whoever converts
// many, since scratch memory is not given back until the set is replaced.
struct WindowConversionRoom {
  std::vector<ScratchVector<ContourPoint>> rawLines;  // one per part
  SegmentBoxes boxes;                                 // of the part being located on
};

// convertWindow with the room `room`, reused across calls on one thread.
void convertWindow(const ReferenceWindow& source, WindowGeometry* target, float scale,
                   WindowConversionRoom* room);

}  // namespace pcb
