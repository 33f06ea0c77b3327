/*
 * Keeps the registered sinks and calls them for each line. add and remove change the list under
 * the exclusive lock, while deliver walks it under the shared one, so threads can deliver side by
 * side and remove waits for running calls to end.
 */
#include "scribbet/SinkRegistry.h"

#include <mutex>

namespace pcb {
namespace {

thread_local bool delivering = false;

class DeliveringScope {
 public:
  DeliveringScope() { delivering = true; }
  ~DeliveringScope() { delivering = false; }
  DeliveringScope(const DeliveringScope&) = delete;
  DeliveringScope& operator=(const DeliveringScope&) = delete;
};

}  // namespace

int SinkRegistry::add(Scribbet::Sink sink) {
  std::unique_lock<std::shared_mutex> guard(mutex_);
  const int id = ++lastId_;
  sinks_.emplace_back(id, std::move(sink));
  any_.store(true, std::memory_order_release);
  return id;
}

void SinkRegistry::remove(int id) {
  std::unique_lock<std::shared_mutex> guard(mutex_);
  for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
    if (it->first == id) {
      sinks_.erase(it);
      break;
    }
  }
  any_.store(!sinks_.empty(), std::memory_order_release);
}

void SinkRegistry::deliver(const std::string& tag, const std::string& message) const {
  // The nested case must return before the lock, since a thread may not lock a shared_mutex it
  // already holds. Without sinks, the flag spares the lock altogether.
  if (delivering || !any_.load(std::memory_order_acquire)) return;
  const DeliveringScope scope;
  std::shared_lock<std::shared_mutex> guard(mutex_);
  for (const auto& entry : sinks_) {
    try {
      entry.second(tag, message);
    } catch (...) {
      // A host's sink must never disturb the load that logged.
    }
  }
}

}  // namespace pcb
