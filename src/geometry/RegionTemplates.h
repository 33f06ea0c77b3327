#pragma once

#include "common/ScratchArena.h"
#include "geometry/RegionTemplate.h"
#include "reference/PanelHierarchy.h"

namespace pcb {

// Walks the panel tree depth first and replaces `out` with one template per
// distinct node name that is a region of type 2, masks drawn from the
// region's polygons. Logs "convert" "warning: basicInfos not contain <name>"
// for every node whose name is not a region.
//
// Throws the image library's error when a node to be drawn has a transform
// that is not a one-channel 2x3 matrix; `out` then holds the templates built
// so far.
void buildRegionTemplates(const PanelHierarchy& hierarchy, ScratchVector<RegionTemplate>* out);

}  // namespace pcb
