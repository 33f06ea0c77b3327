#pragma once

#include <string>

namespace pcb::tool {

// One line of progress on standard error for long work ("check: purpose
// call 3 of 14"), each step overwriting the last, cleared at the end. Only
// when standard error is a terminal: a script or a log file gets no
// progress, only the command's own lines.
class Progress {
 public:
  explicit Progress(std::string command);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void show(const std::string& step);
  // Blanks the line, before the command writes its own to standard error.
  void clear();

 private:
  std::string command_;
  bool shown_ = false;     // standard error is a terminal
  std::size_t width_ = 0;  // of the line shown last, to blank it
};

}  // namespace pcb::tool
