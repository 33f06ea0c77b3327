#include "cli/ToolVersion.h"

#include "api/Version.h"

namespace pcb::tool {

// The tool is released with the library it is built against.
std::string toolVersion() { return PCB_OFFLINE_DATA_VERSION; }

std::string libraryVersion() { return std::string("V") + PCB_OFFLINE_DATA_VERSION; }

std::string versionText() {
  return "pcb-offline-data " + toolVersion() + " (PCBOfflineData " + libraryVersion() + ")";
}

}  // namespace pcb::tool
