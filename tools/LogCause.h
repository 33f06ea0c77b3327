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

// The last cause the lines tell, with its paths as the operating system writes
// them ("file ds/Reference/boardA/top/Inspect/reference_window_3.png is not
// exist"); an empty message when no line tells one.
FailureCause causeInLog(const std::vector<LogEntry>& log);

// The library's path text ("ds\\Reference\\x.png") as the operating system
// writes the path ("ds/Reference/x.png"; "ds\Reference\x.png" on Windows).
std::string osPath(const std::string& pathText);

}  // namespace pcb::tool
