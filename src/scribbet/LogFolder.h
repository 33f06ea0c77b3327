#pragma once

#include <mutex>
#include <string>

namespace pcb {

// The folder the host names for the log files: set by a call, or else the
// environment variable PCB_LOG_FOLDER. Thread-safe.
class LogFolder {
 public:
  // From now on `folder` holds instead of the environment; empty returns to
  // the environment, or to each file's own folder when that names none.
  void set(const std::string& folder);
  // `file` with its folder replaced by the host's, or as given when the
  // host names none. The environment is read at every call, so a host that
  // sets it before its first load needs no call.
  std::string resolve(const std::string& file) const;

 private:
  std::string folder() const;

  mutable std::mutex mutex_;
  std::string folder_;
  // The last name resolved: a log's lines name one file under one folder,
  // and building the path anew costs more than the line's write.
  mutable std::string resolvedHost_;
  mutable std::string resolvedFile_;
  mutable std::string resolved_;
};

}  // namespace pcb
