#include "scribbet/Scribbet.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

std::mutex& writeMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string localTimeWithMilliseconds() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                          now.time_since_epoch())
                          .count() %
                      1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[40];
  const std::size_t length =
      std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  std::snprintf(text + length, sizeof text - length, ".%03d",
                static_cast<int>(millis));
  return text;
}

// Formatted once per thread: a stream per line costs more than the write.
const std::string& currentThreadId() {
  thread_local const std::string id = [] {
    std::ostringstream text;
    text << std::this_thread::get_id();
    return text.str();
  }();
  return id;
}

void ensureFolderOf(const std::string& file) {
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  if (folder.empty()) return;
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
}

int openForAppend(const std::string& file) {
  return ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
}

// Opened per line and closed at once, so the line is on disk for readers of
// the log while the process runs. The folder is made only when the open
// finds it missing, which spares every other line the folder queries.
void appendLine(const std::string& file, const std::string& line) {
  int out = openForAppend(file);
  if (out < 0 && errno == ENOENT) {
    ensureFolderOf(file);
    out = openForAppend(file);
  }
  if (out < 0) return;
  std::size_t written = 0;
  while (written < line.size()) {
    const ssize_t n = ::write(out, line.data() + written, line.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  ::close(out);
}

}  // namespace

void Scribbet::put(const std::string& file, const std::string& tag,
                   const std::string& message) {
  try {
    const std::string line = localTimeWithMilliseconds() + '\t' +
                             currentThreadId() + '\t' + tag + '\t' + message +
                             '\n';
    std::lock_guard<std::mutex> guard(writeMutex());
    appendLine(file, line);
  } catch (...) {
    // Logging must never disturb the caller.
  }
}
