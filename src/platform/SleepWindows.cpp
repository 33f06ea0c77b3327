/*
 * Sleeps through Win32, skipping negative counts, since -1 as a DWORD means INFINITE.
 */
#include "platform/Sleep.h"

#include <windows.h>

namespace pcb::platform {

void sleepMilliseconds(int milliseconds) {
  if (milliseconds > 0) ::Sleep(static_cast<DWORD>(milliseconds));
}

}  // namespace pcb::platform
