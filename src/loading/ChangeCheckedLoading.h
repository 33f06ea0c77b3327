#pragma once

#include "common/LoadStamp.h"

namespace pcb {

// Loads the file at `pathText` into `target` through `reader` unless the
// stamp shows the same path and last write time with a successful last read.
// Returns the stamp's final `loaded` flag. Logs under
// "loadWithLastWriteTimeChecking".
//
// A reader's std::exception is logged and turns into false; any other
// exception, and a failure of the last-write-time query, propagate.
// REQUIRES: the caller holds the data set's load lock.
bool loadWithLastWriteTimeChecking(const char* pathText, LoadStamp* stamp,
                                   FileReader reader, void* target);

}  // namespace pcb
