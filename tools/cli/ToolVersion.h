#pragma once

#include <string>

namespace pcb::tool {

// The tool's version, e.g. "2.19.10".
std::string toolVersion();
// The library's version as it reports it, e.g. "V2.19.10".
std::string libraryVersion();
// "pcb-offline-data 2.19.10 (PCBOfflineData V2.19.10)", as --version prints it.
std::string versionText();

}  // namespace pcb::tool
