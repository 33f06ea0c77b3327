#include "platform/ThreadExitSlot.h"

#include <windows.h>

namespace pcb::platform {

// Fiber-local storage: its callback gets the value when the thread ends,
// before the thread's own storage is torn down.
ThreadExitSlot::ThreadExitSlot(ThreadExitCall atExit) {
  const DWORD index = FlsAlloc(atExit);
  made_ = index != FLS_OUT_OF_INDEXES;
  if (made_) key_ = index;
}

void* ThreadExitSlot::get() const { return FlsGetValue(static_cast<DWORD>(key_)); }

bool ThreadExitSlot::set(void* value) { return FlsSetValue(static_cast<DWORD>(key_), value) != 0; }

}  // namespace pcb::platform
