#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/ReferenceGeometry.h"

namespace pcb::tool {

// The judgement "lines on no copper" that check counts and the viewer lists,
// kept in one place so the two never disagree. Header only: it is two small
// loops that every part of the tool that judges lines shares.

// Whether a window line lies on no copper: labelling found no panel-image
// component under it (label 0), or it was never labelled (-1).
inline bool onNoCopper(const ContourLine& line) { return line.label <= 0; }

// The positions in geometry.windows of the windows with at least one line on
// no copper, ascending. Positions rather than ids: ids need not be unique.
inline std::vector<std::size_t> offCopperWindows(const ReferenceGeometry& geometry) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < geometry.windows.size(); ++i) {
    const ScratchVector<ContourLine>& lines = geometry.windows[i].lines.lines;
    for (const ContourLine& line : lines) {
      if (onNoCopper(line)) {
        found.push_back(i);
        break;
      }
    }
  }
  return found;
}

// The ids of those windows, in the same order, signed as messages show
// them: what a report names a failing window by.
inline std::vector<std::int32_t> offCopperWindowIds(const ReferenceGeometry& geometry) {
  std::vector<std::int32_t> ids;
  for (std::size_t i : offCopperWindows(geometry)) {
    ids.push_back(static_cast<std::int32_t>(geometry.windows[i].id));
  }
  return ids;
}

}  // namespace pcb::tool
