#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <vector>

#include "findings/PurposeCall.h"

namespace pcb::tool {

// Writes a summary of summarizeDataSet as text: one line per loaded member
// ("loaded" or "not loaded", then its counts as name=value), nested records
// indented under their name. The "log" member is left out.
void printSummary(std::ostream& out, const nlohmann::ordered_json& summary);

}  // namespace pcb::tool
