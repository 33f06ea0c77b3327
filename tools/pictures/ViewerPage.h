#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace pcb::tool {

// The self-contained viewer page of `data` (see viewerData): the page
// template of the viewer folder with its style and script inlined, the data
// in a JSON script element and data["title"] as the page title ("reference
// set" when it has none). Needs no network and no server.
std::string viewerPage(const nlohmann::json& data);

}  // namespace pcb::tool
