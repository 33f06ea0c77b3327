#pragma once

// Windows only: the file status of an open handle, and the error mapping the
// Windows sources share.

#include <windows.h>

#include "platform/FileStatus.h"

namespace pcb::platform {

// Status of an open handle: its kind from the handle's type and attributes,
// size, write time to 100 ns, volume serial number and file index; false when
// the handle cannot be queried.
[[nodiscard]] bool queryOpenFileStatus(HANDLE handle, FileStatus* status);

// The status error a failed Win32 file call's error code stands for.
StatusError statusErrorOf(DWORD code);

}  // namespace pcb::platform
