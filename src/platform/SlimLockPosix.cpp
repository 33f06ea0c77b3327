/*
 * Keeps the lock as a flag guarded by a briefly held mutex, so any thread may release it.
 */
#include "platform/SlimLock.h"

namespace pcb::platform {

void SlimLock::acquire() {
  std::unique_lock<std::mutex> guard(mutex_);
  // Rechecks the flag on waking, as tryAcquire may have taken the lock first.
  freed_.wait(guard, [this] { return !held_; });
  held_ = true;
}

bool SlimLock::tryAcquire() {
  std::lock_guard<std::mutex> guard(mutex_);
  if (held_) return false;
  held_ = true;
  return true;
}

void SlimLock::release() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    held_ = false;
  }
  // Notifies after unlocking, so the woken thread need not wait for this mutex.
  freed_.notify_one();
}

}  // namespace pcb::platform
