#pragma once

// What a purpose call's log lines say about why it failed, shared by the
// command-line tool and the Python bindings so both name a cause alike.

#include <string>
#include <vector>

namespace pcb::tool {

// One line the library logged: its tag and message.
struct LogEntry {
  std::string tag;
  std::string message;
};

// The cause of a failed call in one line and the tag of the line it comes from.
struct FailureCause {
  std::string tag;
  std::string message;
};

// The most specific cause the lines tell, with its paths as the library opened
// them (platform::toNativePath: "file ds/Reference/boardA/top/Inspect/
// reference_window_3.png is not exist"): the last line that names a file and its trouble, else the
// last bare step failure ("cannot convert the reference set"), else the last
// line as "TAG: MESSAGE"; an empty message only for an empty log.
FailureCause causeInLog(const std::vector<LogEntry>& log);

}  // namespace pcb::tool
