#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "PurposeCall.h"
#include "Purposes.h"

struct OfflineData;

namespace pcb::tool {

// What one purpose call left in the data set, as a JSON document: the call
// ("purpose", "ccd", "success", "type"), then every member of the data set
// with its stamp ("loaded", "path", "writeTime") and what it holds: counts of
// windows, lines, points, control points, drills, templates and masks with
// the reference version and scale for the reference sets, the key settings,
// and the stage results. `log` holds the lines the call wrote.
nlohmann::ordered_json summarizeDataSet(const OfflineData& data, Purpose purpose, int ccd,
                                        const PCBOfflineDataRef& ref, const DataFolders& folders,
                                        const std::vector<LogEntry>& log);

// The version text of a reference folder's "reference_version_info.png" and
// whether the library accepts it.
struct ReferenceVersion {
  std::string text;
  bool accepted = false;
};
ReferenceVersion referenceVersionOf(const std::string& referenceFolder);

}  // namespace pcb::tool
