#pragma once

// Budgets that keep a damaged or crafted data set from turning into a
// blow-up: a file whose declared size or derived geometry would pass one of
// them is refused as malformed, with a log line naming the file and the
// budget, before anything of that size is allocated or drawn. The defaults
// lie far above every real station's data, so only damage meets them.

#include <cstdint>
#include <string>
#include <vector>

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

// The environment variable of each budget: a refusal names it, so that the
// one who meets a budget learns how to change it.
inline constexpr const char* kMaxImagePixelsVariable = "PCB_MAX_IMAGE_PIXELS";
inline constexpr const char* kMaxJsonBytesVariable = "PCB_MAX_JSON_BYTES";
inline constexpr const char* kMaxGeometryBytesVariable = "PCB_MAX_GEOMETRY_BYTES";
inline constexpr const char* kCoordinateBoundFactorVariable = "PCB_COORDINATE_BOUND_FACTOR";

// The budgets in force: the defaults, each overridden by its environment
// variable when that holds a positive decimal number (PCB_MAX_IMAGE_PIXELS,
// PCB_MAX_JSON_BYTES, PCB_MAX_GEOMETRY_BYTES, PCB_COORDINATE_BOUND_FACTOR;
// read once, at the first call, which logs a warning for each variable set
// to anything else), or whatever setLoadLimits set last. Thread-safe.
PCBOFFLINEDATA_EXPORT LoadLimits loadLimits();

// The budget variables set to something other than a positive decimal
// number, each as "PCB_MAX_IMAGE_PIXELS=abc is not a positive whole number,
// the default 268435456 is used"; empty when every one is usable. Reads the
// environment at each call.
std::vector<std::string> unusableLimitVariables();

// Replaces the budgets for every load that starts afterwards. Thread-safe.
PCBOFFLINEDATA_EXPORT void setLoadLimits(const LoadLimits& limits);

}  // namespace pcb
