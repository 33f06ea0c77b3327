/*
 * Keeps the slot's per-thread pointer in a pthread key, whose destructor hands a thread's non-null
 * value to the exit call when that thread ends.
 */
#include "platform/ThreadExitSlot.h"

#include <pthread.h>

namespace pcb::platform {

ThreadExitSlot::ThreadExitSlot(ThreadExitCall atExit) {
  pthread_key_t key;
  made_ = pthread_key_create(&key, atExit) == 0;
  if (made_) key_ = static_cast<std::uint64_t>(key);
}

void* ThreadExitSlot::get() const { return pthread_getspecific(static_cast<pthread_key_t>(key_)); }

bool ThreadExitSlot::set(void* value) {
  return pthread_setspecific(static_cast<pthread_key_t>(key_), value) == 0;
}

}  // namespace pcb::platform
