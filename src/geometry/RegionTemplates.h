#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/ScratchArena.h"
#include "geometry/RegionTemplate.h"
#include "reference/records/PanelHierarchy.h"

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

// The mask box of one template in pixels of the region frame.
struct TemplateBox {
  std::string name;
  double x = 0.0;
  double y = 0.0;
  double width = 0.0;
  double height = 0.0;
};

// What buildRegionTemplates would allocate, found by the same walk without
// drawing: templates, placements (also those of templates without a mask)
// and the pixels of all masks, with the box of every mask and the largest.
struct RegionTemplateSize {
  std::size_t templates = 0;
  std::size_t placements = 0;
  double maskPixels = 0.0;
  std::vector<TemplateBox> boxes;  // in visiting order
  TemplateBox largest;
};

// True when the region `key` with `info` is drawn into the template `name`.
bool drawnInto(const std::string& key, const BasicInfo& info, const std::string& name);

RegionTemplateSize measureRegionTemplates(const PanelHierarchy& hierarchy);

}  // namespace pcb
