#include "platform/ThreadExitSlot.h"

#include <windows.h>

#include <new>

namespace pcb::platform {

// Fiber-local storage: its callback gets the value when the thread ends,
// before the thread's own storage is torn down.
ThreadExitSlot::ThreadExitSlot(ThreadExitCall atExit) {
  const DWORD index = FlsAlloc(atExit);
  if (index == FLS_OUT_OF_INDEXES) throw std::bad_alloc();
  key_ = index;
}

void* ThreadExitSlot::get() const { return FlsGetValue(static_cast<DWORD>(key_)); }

void ThreadExitSlot::set(void* value) { FlsSetValue(static_cast<DWORD>(key_), value); }

}  // namespace pcb::platform
