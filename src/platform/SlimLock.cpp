/*
 * Returns from the constructor only once the lock is held, since the destructor releases it
 * unconditionally.
 */
#include "platform/SlimLock.h"

#include "platform/Sleep.h"

namespace pcb::platform {

SlimLockGuard::SlimLockGuard(SlimLock& lock, Wait wait) : lock_(lock) {
  if (wait == Wait::Blocking) {
    lock_.acquire();
    return;
  }
  while (!lock_.tryAcquire()) sleepMilliseconds(10);
}

}  // namespace pcb::platform
