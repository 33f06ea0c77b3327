#pragma once

#include <cstdint>

namespace pcb::platform {

// The 64-bit file status query. `pathText` is a library path text (doubled
// backslashes); it is mapped to a native path before the query.
struct FileStatus {
  std::int64_t size = 0;
  std::int64_t modifiedSeconds = 0;
  bool isDirectory = false;
};

// Returns false when the status cannot be queried for any reason (missing
// file, missing folder, no access).
[[nodiscard]] bool queryFileStatus(const char* pathText, FileStatus* status);

}  // namespace pcb::platform
