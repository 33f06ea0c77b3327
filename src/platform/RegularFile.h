#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/FileStatus.h"

namespace pcb::platform {

// Why a data file could not be read.
enum class ReadFault { None, Missing, PathTooLong, NotRegular, TooLarge, CannotOpen, CannotRead };

// Dropping one loses why a file is missing: the compiler refuses it.
struct [[nodiscard]] FileRead {
  ReadFault fault = ReadFault::None;
  // Short lowercase cause for a log line after the file name ("a FIFO, not a
  // regular file", "path too long"); empty when the read succeeded.
  std::string reason;
  // Status of the file that was read (of the opened descriptor).
  FileStatus status;

  bool ok() const { return fault == ReadFault::None; }
};

// What the caller knows of the path's status: nothing, or that a query of
// it just before the read found a regular file (a change check runs its
// reader only then), so that a second query would find what that one did.
enum class PathStatusKnown { No, Regular };

// Reads the whole file named by the path text into `bytes`. Only a regular
// file is read: anything else is refused from its path status before it is
// opened (opening a FIFO or a device may block or have effects; that query
// is the caller's with PathStatusKnown::Regular, and is made only when the
// open fails, for the cause it gives), and again from the opened
// descriptor, since the path may have been replaced in between. The open
// never blocks (O_NONBLOCK). A file of more than `maxBytes` bytes is refused
// before a byte of it is read. Never throws except std::bad_alloc for the
// buffer.
FileRead readRegularFile(const std::string& pathText, std::vector<std::uint8_t>* bytes,
                         std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max(),
                         PathStatusKnown known = PathStatusKnown::No);

// The cause text of a failed status query ("no such file", "path too long",
// "no access", "cannot query the file status").
const char* statusErrorText(StatusError error);

}  // namespace pcb::platform
