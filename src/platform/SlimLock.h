#pragma once

#if !defined(_WIN32)
#include <condition_variable>
#include <mutex>
#endif

#include "LibraryExport.h"

namespace pcb::platform {

// An exclusive, non-re-entrant lock with blocking and trying acquisition.
// Unlike std::mutex, trying to take it from the thread that already holds it
// is defined: the attempt simply fails. Thread-safe.
class SlimLock {
 public:
  SlimLock() = default;
  SlimLock(const SlimLock&) = delete;
  SlimLock& operator=(const SlimLock&) = delete;

  // Blocks until the lock is taken.
  PCBOFFLINEDATA_EXPORT void acquire();
  // Takes the lock if it is free; returns false without waiting otherwise.
  [[nodiscard]] PCBOFFLINEDATA_EXPORT bool tryAcquire();
  // REQUIRES: the lock is held (by any thread).
  PCBOFFLINEDATA_EXPORT void release();

 private:
#if defined(_WIN32)
  // An SRWLOCK, which is one pointer that starts as zero (SRWLOCK_INIT);
  // held as its bare size so that this header needs no Windows header.
  void* srwLock_ = nullptr;
#else
  std::mutex mutex_;
  std::condition_variable freed_;
  bool held_ = false;
#endif
};

// Holds a SlimLock for one scope and releases it on every way out,
// exceptions included.
class SlimLockGuard {
 public:
  enum class Wait {
    Blocking,  // sleeps in the lock until it is free
    Polling,   // tries every 10 ms, so the thread never blocks in the lock
  };

  PCBOFFLINEDATA_EXPORT SlimLockGuard(SlimLock& lock, Wait wait);
  ~SlimLockGuard() { lock_.release(); }
  SlimLockGuard(const SlimLockGuard&) = delete;
  SlimLockGuard& operator=(const SlimLockGuard&) = delete;

 private:
  SlimLock& lock_;
};

}  // namespace pcb::platform
