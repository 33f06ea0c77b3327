#include "scribbet/Scribbet.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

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

// The host's log folder; empty keeps each file's own folder.
class LogFolder {
 public:
  LogFolder() {
    const char* folder = std::getenv("PCB_LOG_FOLDER");
    if (folder != nullptr) folder_ = folder;
  }

  void set(const std::string& folder) {
    std::lock_guard<std::mutex> guard(mutex_);
    folder_ = folder;
  }

  std::string resolve(const std::string& file) const {
    std::lock_guard<std::mutex> guard(mutex_);
    if (folder_.empty()) return file;
    return (std::filesystem::path(folder_) / std::filesystem::path(file).filename()).string();
  }

 private:
  mutable std::mutex mutex_;
  std::string folder_;
};

LogFolder& logFolder() {
  static LogFolder folder;
  return folder;
}

// Sinks are called outside every lock but the registry's shared one, so a
// slow sink delays other writers' sinks only, never the file.
class SinkRegistry {
 public:
  int add(Scribbet::Sink sink) {
    std::unique_lock<std::shared_mutex> guard(mutex_);
    const int id = ++lastId_;
    sinks_.emplace_back(id, std::move(sink));
    any_.store(true, std::memory_order_release);
    return id;
  }

  void remove(int id) {
    std::unique_lock<std::shared_mutex> guard(mutex_);
    for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
      if (it->first == id) {
        sinks_.erase(it);
        break;
      }
    }
    any_.store(!sinks_.empty(), std::memory_order_release);
  }

  void deliver(const std::string& tag, const std::string& message) const {
    if (!any_.load(std::memory_order_acquire)) return;
    std::shared_lock<std::shared_mutex> guard(mutex_);
    for (const auto& entry : sinks_) {
      try {
        entry.second(tag, message);
      } catch (...) {
        // A host's sink must never disturb the load that logged.
      }
    }
  }

 private:
  mutable std::shared_mutex mutex_;
  std::atomic<bool> any_{false};
  int lastId_ = 0;
  std::vector<std::pair<int, Scribbet::Sink>> sinks_;
};

SinkRegistry& sinks() {
  static SinkRegistry registry;
  return registry;
}

}  // namespace

int Scribbet::addSink(Sink sink) { return sinks().add(std::move(sink)); }

void Scribbet::removeSink(int id) { sinks().remove(id); }

void Scribbet::setLogFolder(const std::string& folder) { logFolder().set(folder); }

void Scribbet::put(const std::string& file, const std::string& tag,
                   const std::string& message) {
  try {
    const std::string line = localTimeWithMilliseconds() + '\t' +
                             currentThreadId() + '\t' + tag + '\t' + message +
                             '\n';
    const std::string target = logFolder().resolve(file);
    {
      std::lock_guard<std::mutex> guard(writeMutex());
      appendLine(target, line);
    }
    sinks().deliver(tag, message);
  } catch (...) {
    // Logging must never disturb the caller.
  }
}
