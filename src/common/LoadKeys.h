#pragma once

// The one comparison that decides whether a file (or a group of files) needs
// a new read: every loader keeps a LoadStamp and asks it here.

#include <string>

#include "common/LoadStamp.h"
#include "platform/FileStatus.h"

namespace pcb {

// What a file (or group) looks like now, in the terms a LoadStamp keeps.
struct LoadKeys {
  std::string path;
  std::string writeTime;
  std::string fileKey;
};

// The keys of the file at `pathText` from one status query of it: the write
// time and the change key come from the same answer, so the change check and
// the decode ahead find the same keys for the same file.
LoadKeys loadKeysOf(const std::string& pathText, const platform::FileStatus& status);

// True when the stamp holds a successful read of the file(s) as they are now:
// same path, write time and file key, and loaded.
bool loadedAsNow(const LoadStamp& stamp, const LoadKeys& now);

// Keeps the keys of a successful read in the stamp; `loaded` is the
// reader's to set.
void keepKeys(const LoadKeys& keys, LoadStamp* stamp);

}  // namespace pcb
