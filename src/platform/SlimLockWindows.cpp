#include "platform/SlimLock.h"

#include <windows.h>

namespace pcb::platform {

namespace {

static_assert(sizeof(SRWLOCK) == sizeof(void*), "SlimLock holds an SRWLOCK as one pointer");

PSRWLOCK srwLockIn(void** slot) { return reinterpret_cast<PSRWLOCK>(slot); }

}  // namespace

// A slim reader/writer lock taken exclusively: trying it from the thread that
// holds it fails instead of waiting, and it may be released by any thread.
void SlimLock::acquire() { AcquireSRWLockExclusive(srwLockIn(&srwLock_)); }

bool SlimLock::tryAcquire() { return TryAcquireSRWLockExclusive(srwLockIn(&srwLock_)) != 0; }

void SlimLock::release() { ReleaseSRWLockExclusive(srwLockIn(&srwLock_)); }

}  // namespace pcb::platform
