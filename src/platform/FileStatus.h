#pragma once

#include <cstdint>
#include <string>

namespace pcb::platform {

// What a path names, as far as reading it as a data file goes.
// A reparse point (a symbolic link or junction in place of a file) exists
// only on Windows, where the name is not followed to what it points at.
enum class FileKind { Regular, Directory, Fifo, Device, Socket, ReparsePoint, Other };

// Why a status query failed.
enum class StatusError { None, Missing, PathTooLong, NoAccess, Other };

// The 64-bit file status query. `pathText` is a library path text (doubled
// backslashes); it is mapped to a native path before the query.
struct FileStatus {
  std::int64_t size = 0;
  std::int64_t modifiedSeconds = 0;
  bool isDirectory = false;
  FileKind kind = FileKind::Other;
  std::int64_t modifiedNanoseconds = 0;  // the part below the second
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  StatusError error = StatusError::None;  // set when the query fails
};

// Returns false when the status cannot be queried for any reason (missing
// file, missing folder, no access, a path too long); `status->error` then
// says which.
[[nodiscard]] bool queryFileStatus(const char* pathText, FileStatus* status);

// The part of a status that changes whenever the file is rewritten or
// replaced, finer than its whole-second write time: size, write time to the
// nanosecond (to 100 ns on Windows), device and inode (volume serial number
// and 64-bit file index on Windows). Equal keys mean the same unchanged file as
// far as the file system can tell.
std::string changeKeyOf(const FileStatus& status);

// "a directory", "a FIFO", "a device", "a socket", "a reparse point", "not a
// regular file";
// "a regular file" for a regular one.
const char* kindText(FileKind kind);

}  // namespace pcb::platform
