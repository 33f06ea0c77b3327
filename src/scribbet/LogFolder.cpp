#include "scribbet/LogFolder.h"

#include <cstdlib>
#include <filesystem>

namespace pcb {

void LogFolder::set(const std::string& folder) {
  std::lock_guard<std::mutex> guard(mutex_);
  folder_ = folder;
}

std::string LogFolder::resolve(const std::string& file) const {
  const std::string host = folder();
  if (host.empty()) return file;
  std::lock_guard<std::mutex> guard(mutex_);
  if (host != resolvedHost_ || file != resolvedFile_) {
    // An empty host never matches: a throw below leaves no stale pair.
    resolvedHost_.clear();
    // UTF-8 names both ways, also where the system's narrow names are not.
    resolved_ =
        (std::filesystem::u8path(host) / std::filesystem::u8path(file).filename()).u8string();
    resolvedFile_ = file;
    resolvedHost_ = host;
  }
  return resolved_;
}

std::string LogFolder::folder() const {
  std::lock_guard<std::mutex> guard(mutex_);
  if (!folder_.empty()) return folder_;
  const char* environment = std::getenv("PCB_LOG_FOLDER");
  return environment != nullptr ? environment : "";
}

}  // namespace pcb
