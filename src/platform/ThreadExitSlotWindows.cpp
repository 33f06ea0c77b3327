#include "platform/ThreadExitSlot.h"

#include <windows.h>

namespace pcb::platform {

// Fiber-local storage: its callback gets the value when the thread ends,
// before the thread's own storage is torn down.
ThreadExitSlot::ThreadExitSlot(ThreadExitCall atExit) {
  // The callback is code of this module: a host that unloaded it while a
  // thread with a value lived would have that thread's end call unloaded
  // code, so the module stays loaded for the process's life once a slot is
  // made. Any object of the module names it.
  static const char inThisModule = 0;
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(&inThisModule), &self);
  const DWORD index = FlsAlloc(atExit);
  made_ = index != FLS_OUT_OF_INDEXES;
  if (made_) key_ = index;
}

void* ThreadExitSlot::get() const { return FlsGetValue(static_cast<DWORD>(key_)); }

bool ThreadExitSlot::set(void* value) { return FlsSetValue(static_cast<DWORD>(key_), value) != 0; }

}  // namespace pcb::platform
