/*
 * Keeps one status line on standard error by returning to the line start and writing over it, and
 * blanks it on clear() or destruction. Without a terminal it writes nothing.
 */
#include "cli/Progress.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "findings/VisibleText.h"

namespace pcb::tool {

namespace {

bool standardErrorIsATerminal() {
#ifdef _WIN32
  return _isatty(_fileno(stderr)) != 0;
#else
  return ::isatty(STDERR_FILENO) != 0;
#endif
}

}  // namespace

Progress::Progress(std::string command)
    : command_(std::move(command)), shown_(standardErrorIsATerminal()) {}

Progress::~Progress() { clear(); }

void Progress::clear() {
  if (shown_ && width_ > 0) std::cerr << '\r' << std::string(width_, ' ') << '\r' << std::flush;
  // With the width at 0, a second clear(), such as the destructor's, writes nothing.
  width_ = 0;
}

void Progress::show(const std::string& step) {
  if (!shown_) return;
  const std::string line = command_ + ": " + visibleText(step);
  std::cerr << '\r' << line;
  // Covers the rest of a longer earlier line: 15 characters after 20 need 5 spaces.
  if (line.size() < width_) std::cerr << std::string(width_ - line.size(), ' ');
  std::cerr << std::flush;
  width_ = std::max(width_, line.size());
}

}  // namespace pcb::tool
