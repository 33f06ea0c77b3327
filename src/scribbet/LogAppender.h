#pragma once

#include <cstdint>
#include <string>

namespace pcb {

// Appends whole lines to a log file, keeping the file open between lines.
//
// Each line goes out in one write to a file opened for appending, so it is
// in the file when `append` returns and lines of several threads or
// processes never mix. Before every line the appender makes sure the name
// still names the open file: a file removed, renamed or replaced by someone
// else is reopened (created when missing, its folder too). On Linux, for an
// absolute name, the open file and every folder of its name are watched
// (inotify), so a line costs one read of the watch, which the kernel fills
// before the removal or rename returns; only when the watch holds an event,
// or cannot be had, is the name's status queried. A relative name follows
// the working folder, which no watch sees change: its status is queried
// before every line. What the kernel does not report to a watch (a log on a
// network share renamed from another machine, a file system mounted over a
// folder of the name) is seen at the next event of the watch only.
//
// Only regular files are written. A log name that is a FIFO, a device or a
// folder, or that cannot be opened at once (no blocking open, no waiting
// write), drops the line. On Windows the file is open for every kind of
// sharing, so others may read, rename or remove it meanwhile. Never throws.
//
// Not thread-safe: callers serialise their calls.
class LogAppender {
 public:
  LogAppender() = default;
  ~LogAppender();
  LogAppender(const LogAppender&) = delete;
  LogAppender& operator=(const LogAppender&) = delete;

  // REQUIRES: `line` ends with '\n'.
  void append(const std::string& file, const std::string& line);

 private:
  bool stillNames(const std::string& file);
  void reopen(const std::string& file);
  void close();

#if defined(_WIN32)
  void* handle_ = nullptr;  // the open file's HANDLE; null when none is open
#else
  int fd_ = -1;
  // The watch of the open file and the folders of its name; -1 when there
  // is none and the name is queried before every line.
  int watch_ = -1;
  unsigned watchedInFork_ = 0;  // how many forks this process came from when it set the watch
  void watch(const std::string& file);
  bool watchIsQuiet();
  bool statusNamesOpenFile(const std::string& file) const;
#endif
  std::string file_;
  // Who the open file is: device and inode, or on Windows volume serial
  // number and file index.
  std::uint64_t device_ = 0;
  std::uint64_t inode_ = 0;
};

}  // namespace pcb
