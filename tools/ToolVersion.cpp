/*
 * Turns two version macros into strings; the library's gains a leading V, the tool's stays as it
 * is.
 */
#include "ToolVersion.h"

namespace pcb::tool {

std::string toolVersion() { return PCB_TOOL_VERSION; }

std::string libraryVersion() { return std::string("V") + PCB_LIBRARY_VERSION; }

std::string versionText() {
  return "pcb-offline-data " + toolVersion() + " (PCBOfflineData " + libraryVersion() + ")";
}

}  // namespace pcb::tool
