/*
 * Carries out the tests' file and environment requests with POSIX calls and std::filesystem. Most
 * failures come back as false or an empty string, but makeFreshFolder throws, and removeTree and
 * the environment calls drop theirs.
 */
#include "support/SystemFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace pcbtest {

bool makeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

std::string makeFreshFolder(const std::string& parent, const std::string& prefix) {
  // mkdtemp overwrites the six X in this buffer with the characters it chose, so the text returned
  // below is the path of the real folder.
  std::string pattern = (std::filesystem::path(parent) / (prefix + "XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

bool setWriteTime(const std::string& path, std::int64_t seconds, long nanoseconds) {
  const timespec times[2] = {{static_cast<time_t>(seconds), nanoseconds},
                             {static_cast<time_t>(seconds), nanoseconds}};
  return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

bool moveWriteTime(const std::string& path, int seconds) {
  std::error_code error;
  const auto time = std::filesystem::last_write_time(path, error);
  if (error) return false;
  std::filesystem::last_write_time(path, time + std::chrono::seconds(seconds), error);
  return !error;
}

std::string fileIdentityOf(const std::string& path) {
  // stat follows symbolic links, so a link gives the identity of its target, and two hard links of
  // one file give the same text.
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return {};
  return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
}

void removeTree(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

bool runsUnderWine() { return false; }

void setEnvironment(const char* name, const std::string& value) {
  ::setenv(name, value.c_str(), 1);
}

void unsetEnvironment(const char* name) { ::unsetenv(name); }

}  // namespace pcbtest
