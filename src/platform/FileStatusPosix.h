#pragma once

// The file status query of an open descriptor, for the POSIX sources.

#include "platform/FileStatus.h"

namespace pcb::platform {

// Status of an open file descriptor; false when fstat fails.
[[nodiscard]] bool queryOpenFileStatus(int descriptor, FileStatus* status);

}  // namespace pcb::platform
