#pragma once

#include <cstdint>

namespace pcb::platform {

#ifdef _WIN32
#define PCB_THREAD_EXIT_CALL __stdcall
#else
#define PCB_THREAD_EXIT_CALL
#endif

// What a slot calls when a thread ends with a value set in it.
using ThreadExitCall = void(PCB_THREAD_EXIT_CALL*)(void* value);

// One pointer per thread, handed to the slot's call when its thread ends.
// Unlike a thread_local object with a destructor, the value is storage of the
// caller's own: the call does not read the thread's storage, which MinGW's
// emulated thread-local storage may already have freed when thread_local
// destructors run. A value set while the thread is ending may never be
// handed on. Made once per process and never destroyed; the library it is
// part of is then never unloaded, since its end call is the library's code.
// Never throws: a
// slot the system could not make holds nothing (made() is false).
class ThreadExitSlot {
 public:
  explicit ThreadExitSlot(ThreadExitCall atExit);
  ThreadExitSlot(const ThreadExitSlot&) = delete;
  ThreadExitSlot& operator=(const ThreadExitSlot&) = delete;

  bool made() const { return made_; }
  // The calling thread's value; null when none is set. REQUIRES: made().
  void* get() const;
  // False when the system keeps no value for the thread. REQUIRES: made().
  bool set(void* value);

 private:
  std::uint64_t key_ = 0;
  bool made_ = false;
};

}  // namespace pcb::platform
