#pragma once

#include <string>

namespace pcb::tool {

// Where the tool's log goes. The library writes it under the working folder
// (DebugMessage/), right for the station's programs; a tool run from any
// folder would litter it, so the tool writes under the user's state folder.

// The user's folder for state that outlives a run: %LOCALAPPDATA% on
// Windows; elsewhere $XDG_STATE_HOME when it is an absolute path, else
// ~/.local/state. Empty when the environment names none of these.
std::string userStateFolder();

// The tool's log folder: `given` (--log-folder) when not empty, else
// PCB_LOG_FOLDER when set and not empty, else "pcb-offline-data" under the
// user's state folder; empty (the library's own default) when there is
// none.
std::string toolLogFolder(const std::string& given);

// The log file as a line of --verbose names it: under `folder`, or the
// library's default when `folder` is empty.
std::string logFileShown(const std::string& folder);

}  // namespace pcb::tool
