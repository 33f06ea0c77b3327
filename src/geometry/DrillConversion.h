#pragma once

#include <vector>

#include "common/ScratchArena.h"
#include "geometry/DrillGeometry.h"
#include "reference/records/ClassifiedDrills.h"

namespace pcb {

// Room around a drill's outline in its region of interest, in pixels.
constexpr float drillMargin = 48.0f;

// Replaces `out` with one record per drill group, then one per drill class,
// converted by two parallel loops one after the other. An error inside an
// iteration is raised after its loop (the lowest failed iteration's).
void convertDrills(const std::vector<ClassifiedDrill>& groups,
                   const std::vector<DrillClass>& classes, ScratchVector<DrillGeometry>* out,
                   float scale);

// REQUIRES for both: `target` is a default record.
void convertDrillGroup(const ClassifiedDrill& group, DrillGeometry* target, float scale,
                       float margin);

// A class with an empty outline has no region: it keeps a zero `roi`, empty
// line sets and no features.
void convertSlot(const DrillClass& slot, DrillGeometry* target, float scale, float margin);

}  // namespace pcb
