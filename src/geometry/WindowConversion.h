#pragma once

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

}  // namespace pcb
