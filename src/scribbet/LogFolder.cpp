/*
 * Decides where a log file goes: a folder set by the host wins over the environment variable, and
 * without either the given path stands.
 */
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
  // Only the file name is kept, so "a/x.log" and "b/x.log" become the same file.
  return (std::filesystem::path(host) / std::filesystem::path(file).filename()).string();
}

std::string LogFolder::folder() const {
  std::lock_guard<std::mutex> guard(mutex_);
  if (!folder_.empty()) return folder_;
  const char* environment = std::getenv("PCB_LOG_FOLDER");
  return environment != nullptr ? environment : "";
}

}  // namespace pcb
