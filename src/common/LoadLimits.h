#pragma once

// Budgets that keep a damaged or crafted data set from turning into a
// blow-up: a file whose declared size or derived geometry would pass one of
// them is refused as malformed, with a log line naming the file and the
// budget, before anything of that size is allocated or drawn. The defaults
// lie far above every real station's data, so only damage meets them.

#include <cstdint>

#include "../platform/LibraryExport.h"

namespace pcb {

struct LoadLimits {
  // Pixels an image file may declare in its header (panel, critical,
  // histogram and byte-record images alike).
  std::uint64_t maxImagePixels = std::uint64_t{256} << 20;
  // Bytes of a JSON settings or result file.
  std::uint64_t maxJsonBytes = std::uint64_t{64} << 20;
  // Bytes the derived geometry of one reference set may take, as estimated
  // from the decoded records before deriving it.
  std::uint64_t maxGeometryBytes = std::uint64_t{8} << 30;
  // Coordinates may lie at most this many panel widths (heights) outside
  // the panel image.
  std::uint64_t coordinateBoundFactor = 8;
};

// The budgets in force: the defaults, each overridden by its environment
// variable when that holds a positive decimal number (PCB_MAX_IMAGE_PIXELS,
// PCB_MAX_JSON_BYTES, PCB_MAX_GEOMETRY_BYTES, PCB_COORDINATE_BOUND_FACTOR;
// read once, at the first call), or whatever setLoadLimits set last.
// Thread-safe.
PCBOFFLINEDATA_EXPORT LoadLimits loadLimits();

// Replaces the budgets for every load that starts afterwards. Thread-safe.
PCBOFFLINEDATA_EXPORT void setLoadLimits(const LoadLimits& limits);

}  // namespace pcb
