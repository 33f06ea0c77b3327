#pragma once

#include <opencv2/core.hpp>
#include <string>

#include "geometry/ReferenceGeometry.h"
#include "reference/ReferenceSetAhead.h"
#include "reference/ReferenceSetDecoding.h"
#include "reference/records/ReferenceData.h"

namespace pcb {

// Loads the reference set of one reference folder into `geometry`: checks
// that its nine files exist as regular files, re-uses an unchanged set,
// accepts only format "V3.19.x", decodes the files on four threads and
// derives the geometry (with `panelImage`, the set's binarised panel image).
// A file of the set that changed while it was decoded makes it decode again,
// at most three times in all; then the load fails naming that file. A scale
// that is not a normal positive number fails with "convert failed". A
// decoded set whose geometry would pass the load budgets (pcb::loadLimits())
// fails as a decode failure of the file it came from, before anything is
// derived. Logs under "loadReferenceData". Returns `geometry->stamp.loaded`.
//
// The set's first decode is taken from `ahead` (may be null) when that one
// decoded the very files this load finds; every line is logged as without it.
//
// Throws when a file's last write time cannot be read, and passes on what
// the geometry derivation raises (the stamp is then not loaded and the
// derived members are released).
// REQUIRES: the caller holds the data set's load lock.
bool loadReferenceData(const std::string& folder, ReferenceGeometry* geometry,
                       const cv::Mat& panelImage, ReferenceSetAhead* ahead = nullptr);

// In every window part, drops the last control point when it equals the
// first exactly (float equality) and the list holds at least two points.
void removeClosingControlPoints(ReferenceData* record);

}  // namespace pcb
