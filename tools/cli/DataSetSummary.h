#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "findings/PurposeCall.h"
#include "findings/Purposes.h"

struct OfflineData;

namespace pcb::tool {

// What one purpose call left in the data set, as the result part of the
// load document (docs/json-schema.md): the call ("purpose", "ccd",
// "success", "type"), then every member of the data set with its stamp
// ("loaded", "path", "pathText", "writeTime"; a reference set's geometry has
// "files" instead, one {path, pathText, writeTime} per file) and what it
// holds: counts of windows, lines, points, control points, drills, templates
// and masks with the reference version and scale for the reference sets, the
// key settings, and the stage results. Every key is present whether the
// member is loaded or not.
nlohmann::ordered_json summarizeDataSet(const OfflineData& data, Purpose purpose, int ccd,
                                        const PCBOfflineDataRef& ref, const DataFolders& folders);

// The version text of a reference folder's "reference_version_info.png" and
// whether the library accepts it.
struct ReferenceVersion {
  std::string text;
  bool accepted = false;
};
ReferenceVersion referenceVersionOf(const std::string& referenceFolder);

}  // namespace pcb::tool
