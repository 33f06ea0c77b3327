#pragma once

#include <string>

#include "common/LoadStamp.h"

namespace pcb {

// The content of one file, read ahead of its change check on another thread.
class ReadAhead {
 public:
  virtual ~ReadAhead() = default;

  // When the content was read, whole and successfully, from the file named
  // `pathText` while that file had the change key `fileKey` (size, write time
  // to the nanosecond, identity) both before and after the read: moves it
  // into `target`, the target of the reader it stands for, and returns true.
  // Otherwise returns false and leaves `target` alone. Waits for the read to
  // end; the content is taken at most once. Never throws.
  virtual bool takeInto(const char* pathText, const std::string& fileKey, void* target) = 0;
};

// Loads the file at `pathText` into `target` through `reader` unless the
// stamp shows the same path, last write time and file key (size, write time
// to the nanosecond, identity) with a successful last read. Returns the
// stamp's final `loaded` flag. Logs under "loadWithLastWriteTimeChecking".
//
// Only a regular file is handed to the reader; anything else fails with a
// line naming its kind. When the file's key after a read is not the one
// taken before it, the file was rewritten or replaced meanwhile: it is read
// again, as the file now there, up to three reads in all, with no line of
// its own; when the last read changed too (or the file is gone or no longer
// regular), the load fails with "error: <path> changed while it was read".
// An over-long path fails with "warning: path is too long".
//
// A reader's std::exception is logged and turns into false; any other
// exception propagates. A status query that fails raises nothing: the load
// fails with "warning: file is not exist" (or the over-long path's line).
// REQUIRES: the caller holds the data set's load lock.
bool loadWithLastWriteTimeChecking(const char* pathText, LoadStamp* stamp, FileReader reader,
                                   void* target);

// The same, taking the content from `ahead` (may be null) in place of running
// the reader for the first read when it was read from the very file this
// check finds: every status query, log line and stamp change happens here as
// without it.
bool loadWithLastWriteTimeChecking(const char* pathText, LoadStamp* stamp, FileReader reader,
                                   void* target, ReadAhead* ahead);

// True when the stamp holds no successful read, or when the file at its path
// is still the one it read (the same keys, from one status query): false
// once the file was rewritten, replaced or removed since. Logs nothing.
bool stillAsRead(const LoadStamp& stamp);

}  // namespace pcb
