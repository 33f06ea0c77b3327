#pragma once

// The log lines of one purpose call, collected through the library's log
// sink. The library calls sinks on the writing thread, so lines are
// collected per thread: two Python threads loading at once each get their
// own. A line a call writes from a helper thread of its own is not collected.

#include <vector>

#include "Anchor.h"

namespace pcb::python {

// Collects what the constructing thread logs until lines() or destruction.
class CallLog {
 public:
  CallLog();
  ~CallLog();
  CallLog(const CallLog&) = delete;
  CallLog& operator=(const CallLog&) = delete;

  // Stops collecting and hands over the lines.
  std::vector<LogLine> finish();

 private:
  std::vector<LogLine> lines_;
  bool collecting_ = true;
};

// The cause of a failed call as the command-line tool names it (the last
// line that tells why, with the paths as the operating system writes them);
// a call whose lines tell none gives its last line.
std::string causeOf(const std::vector<LogLine>& lines);

}  // namespace pcb::python
