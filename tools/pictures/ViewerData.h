#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "loading/ReferenceSet.h"

namespace pcb::tool {

// What the viewer page shows besides the reference set itself.
struct ViewerCaption {
  std::string title;  // the data set, camera and reference folder, for the page heading
};

// Everything the viewer page draws, as one JSON object: the panel size, a
// tile pyramid of the panel image (copper and laminate, PNG data URIs), and
// every geometry layer as packed arrays (zlib, then base64): windows with
// their boxes, ids, counts and contour lines with labels, control points,
// drills and slots with their rings, region mask outlines, region template
// outlines at every placement, marked areas of the value image (raised and
// lowered), step points and step polygons. Polylines are thinned to within
// 0.2 pixels and stored as eighth-pixel steps. REQUIRES: the set's panel
// image is loaded. Throws std::runtime_error when packing fails.
nlohmann::json viewerData(const ReferenceSet& set, const ViewerCaption& caption);

}  // namespace pcb::tool
