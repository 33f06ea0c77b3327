#pragma once

// The change-check record that every file-filled member carries, shared by
// the loaders that write it and the records that hold it.

#include <string>

// Change-check state of one file (or one group of files) of the data set.
// Only the change check writes it; readers never do.
struct LoadStamp {
  bool loaded = false;    // last read succeeded and nothing failed since
  std::string path;       // path text at the last successful read
  std::string writeTime;  // "%Y-%m-%d %H:%M:%S" local time at that read
  // Size, write time to the nanosecond and identity of the file(s) at that
  // read (platform::changeKeyOf), so a rewrite or replacement within the
  // second of the read is seen too.
  std::string fileKey;
};

// A member that holds one loaded value with its stamp.
template <class T>
struct Stamped {
  LoadStamp stamp;
  T value{};
};

namespace pcb {

// Reads the file named by the path text into the untyped target; true when
// the target now holds the file's content.
using FileReader = bool (*)(const char* pathText, void* target);

}  // namespace pcb
