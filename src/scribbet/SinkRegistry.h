#pragma once

#include <atomic>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

#include "scribbet/Scribbet.h"

namespace pcb {

// The host's sinks. Lines are delivered under the registry's shared lock
// only, so a slow sink delays other writers' sinks, never the file.
//
// Thread-safety: every operation may be called from any thread at once.
// REQUIRES: a sink does not call add or remove (it would wait for itself).
class SinkRegistry {
 public:
  int add(Scribbet::Sink sink);
  // When it returns, no call of that sink runs any more.
  void remove(int id);
  // Calls every sink; what a sink throws is swallowed. A line a sink logs
  // itself reaches the file but no sink, so a logging sink cannot recurse.
  void deliver(const std::string& tag, const std::string& message) const;

 private:
  mutable std::shared_mutex mutex_;
  std::atomic<bool> any_{false};
  int lastId_ = 0;
  std::vector<std::pair<int, Scribbet::Sink>> sinks_;
};

}  // namespace pcb
