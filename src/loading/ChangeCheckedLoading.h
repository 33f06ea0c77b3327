#pragma once

#include "common/LoadStamp.h"

namespace pcb {

// Loads the file at `pathText` into `target` through `reader` unless the
// stamp shows the same path, last write time and file key (size, write time
// to the nanosecond, identity) with a successful last read. Returns the
// stamp's final `loaded` flag. Logs under "loadWithLastWriteTimeChecking".
//
// Only a regular file is handed to the reader; anything else fails with a
// line naming its kind. A read fails, too, when the file's key after it is
// not the one taken before it: the file was rewritten or replaced meanwhile.
// An over-long path fails with "warning: path is too long".
//
// A reader's std::exception is logged and turns into false; any other
// exception, and a failure of the last-write-time query, propagate.
// REQUIRES: the caller holds the data set's load lock.
bool loadWithLastWriteTimeChecking(const char* pathText, LoadStamp* stamp,
                                   FileReader reader, void* target);

}  // namespace pcb
