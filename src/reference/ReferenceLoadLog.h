#pragma once

#include <string>

#include "common/LogFile.h"
#include "scribbet/Scribbet.h"

namespace pcb {

// A line of the reference set's load: the snapshots, the decoding threads and
// the derivation all log under the one tag the load is known by.
inline void logReferenceLoad(const std::string& message) {
  Scribbet::put(kLogFile, "loadReferenceData", message);
}

}  // namespace pcb
