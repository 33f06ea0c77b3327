#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "loading/ReferenceSet.h"

namespace pcb::tool {

// What the viewer page shows besides the reference set itself.
struct ViewerCaption {
  // A caption of a title alone stays `{"title"}`, as its callers write it.
  ViewerCaption(std::string title, std::optional<std::uint32_t> startWindow = std::nullopt)
      : title(std::move(title)), startWindow(startWindow) {}

  std::string title;  // the data set, camera and reference folder, for the page heading
  std::optional<std::uint32_t> startWindow;  // the window id the page opens on, else the panel
};

// Everything the viewer page draws, as one JSON object: the panel size, a
// tile pyramid of the panel image (copper and laminate, PNG data URIs), and
// every geometry layer as packed arrays (zlib, then base64): windows with
// their boxes, ids, counts and contour lines with labels, control points,
// drills and slots with their rings, region mask outlines, region template
// outlines at every placement, marked areas of the value image (raised and
// lowered), step points and step polygons; the failed judgements, each with
// the positions of its windows ("problems"); the window to open on
// ("startWindow", null for the whole panel). Polylines are thinned to within
// 0.2 pixels and stored as eighth-pixel steps. REQUIRES: the set's panel
// image is loaded. Throws std::runtime_error when packing fails.
nlohmann::json viewerData(const ReferenceSet& set, const ViewerCaption& caption);

}  // namespace pcb::tool
