#pragma once

// The log lines of a purpose call, collected through a log sink of the
// library's logger: lines other processes write into the same log file never
// reach it, and it works when the file cannot be written. The command-line
// tool and the Python bindings both collect with it.

#include <memory>
#include <vector>

#include "findings/LogCause.h"

namespace pcb::tool {

// Whose lines a CallLog collects. The logger calls its sinks on the writing
// thread.
enum class LogThreads {
  // Every thread of this process: the tool makes one call at a time, and the
  // lines a call's helper threads write belong to it.
  All,
  // The thread that made the CallLog only: calls made at once on several
  // threads (Python threads) each get their own lines, and a line a call
  // writes from a helper thread of its own is not collected.
  Calling,
};

// Collects what is logged from its construction until finish() or its
// destruction.
class CallLog {
 public:
  explicit CallLog(LogThreads threads);
  ~CallLog();
  CallLog(const CallLog&) = delete;
  CallLog& operator=(const CallLog&) = delete;

  // Stops collecting and hands over the lines, in the order they were
  // written; empty when called again.
  std::vector<LogEntry> finish();

 private:
  struct Lines;
  std::shared_ptr<Lines> lines_;
  int sinkId_ = -1;  // -1 once finished
};

}  // namespace pcb::tool
