/*
 * The mutex guards only the held flag and is free again while the lock is held, so the release may
 * come from another thread.
 */
#include "platform/SlimLock.h"

#include "platform/Sleep.h"

namespace pcb::platform {

void SlimLock::acquire() {
  std::unique_lock<std::mutex> guard(mutex_);
  // The predicate is checked again after each wakeup, as a polling thread may have taken the lock
  // first.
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
  freed_.notify_one();
}

SlimLockGuard::SlimLockGuard(SlimLock& lock, Wait wait) : lock_(lock) {
  if (wait == Wait::Blocking) {
    lock_.acquire();
    return;
  }
  while (!lock_.tryAcquire()) sleepMilliseconds(10);
}

}  // namespace pcb::platform
