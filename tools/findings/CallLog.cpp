#include "findings/CallLog.h"

#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "scribbet/Scribbet.h"

namespace pcb::tool {

struct CallLog::Lines {
  std::optional<std::thread::id> onlyThread;  // none: every thread
  std::mutex mutex;
  std::vector<LogEntry> entries;
};

CallLog::CallLog(LogThreads threads) : lines_(std::make_shared<Lines>()) {
  if (threads == LogThreads::Calling) lines_->onlyThread = std::this_thread::get_id();
  // The sink holds the lines itself: a line written while the CallLog goes
  // away still finds them.
  sinkId_ = Scribbet::addSink([lines = lines_](const std::string& tag, const std::string& message) {
    if (lines->onlyThread && *lines->onlyThread != std::this_thread::get_id()) return;
    const std::lock_guard<std::mutex> hold(lines->mutex);
    lines->entries.push_back({tag, message});
  });
}

CallLog::~CallLog() {
  if (sinkId_ >= 0) Scribbet::removeSink(sinkId_);
}

std::vector<LogEntry> CallLog::finish() {
  if (sinkId_ >= 0) Scribbet::removeSink(sinkId_);
  sinkId_ = -1;
  // No sink call runs any more once removeSink has returned.
  const std::lock_guard<std::mutex> hold(lines_->mutex);
  return std::move(lines_->entries);
}

}  // namespace pcb::tool
