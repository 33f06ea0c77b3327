#pragma once

#include <ostream>
#include <vector>

#include <nlohmann/json.hpp>

#include "PurposeCall.h"

namespace pcb::tool {

// Writes a summary of summarizeDataSet as text: one line per loaded member
// ("loaded" or "not loaded", then its counts as name=value), nested records
// indented under their name. The "log" member is left out.
void printSummary(std::ostream& out, const nlohmann::ordered_json& summary);

// The document as JSON text; bytes that are not UTF-8 (the library logs some
// GB2312 text) are replaced rather than failing the output.
std::string jsonText(const nlohmann::ordered_json& document);

}  // namespace pcb::tool
