#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/LogFile.h"

namespace pcb::tool {

// One line of the library's log: "<time>\t<thread>\t<tag>\t<message>".
struct LogEntry {
  std::string tag;
  std::string message;
};

// What a call appends to the log file: the file's size is remembered at
// construction and entries() reads what lies beyond it.
class LogTail {
 public:
  explicit LogTail(std::string file = kLogFile);

  // The lines appended since construction (none when the file is missing).
  std::vector<LogEntry> entries() const;

 private:
  std::string file_;
  std::uintmax_t start_ = 0;
};

}  // namespace pcb::tool
