#pragma once

namespace pcb {

// The library's one log file, relative to the working folder of the process.
inline constexpr const char* kLogFile = "DebugMessage/Tarnwick.log";

}  // namespace pcb
