#pragma once

#include <string>
#include <vector>

namespace pcb::tool {

// How a child run of the tool ended and what it wrote.
struct ChildRun {
  bool started = false;
  std::string startError;  // why it did not start
  bool exited = false;     // ended by returning: exitCode holds its code
  int exitCode = 0;
  int signal = 0;   // the signal that ended it (POSIX), when not exited
  std::string out;  // its standard output
  std::string err;  // its standard error

  // "exit code 3", "signal 11", "not started: ...": how it ended, in words.
  std::string endText() const;
};

// Runs this very program again with `arguments` (after its own name), its
// standard input empty and its standard output and error captured, and
// waits for it. A child process owns its own log capture, standard-output
// capture and loader state, all of them per process, so several run at once
// without sharing any. Safe to call from several threads at once; a child
// inherits no other child's pipes.
ChildRun runToolChild(const std::vector<std::string>& arguments);

}  // namespace pcb::tool
