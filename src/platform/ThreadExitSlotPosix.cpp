#include "platform/ThreadExitSlot.h"

#include <pthread.h>

#include <new>

namespace pcb::platform {

ThreadExitSlot::ThreadExitSlot(ThreadExitCall atExit) {
  pthread_key_t key;
  // Keys run out only after hundreds of slots; the arena makes one.
  if (pthread_key_create(&key, atExit) != 0) throw std::bad_alloc();
  key_ = static_cast<std::uint64_t>(key);
}

void* ThreadExitSlot::get() const { return pthread_getspecific(static_cast<pthread_key_t>(key_)); }

void ThreadExitSlot::set(void* value) {
  pthread_setspecific(static_cast<pthread_key_t>(key_), value);
}

}  // namespace pcb::platform
