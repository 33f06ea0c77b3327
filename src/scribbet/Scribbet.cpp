#include "scribbet/Scribbet.h"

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

std::string currentThreadId() {
  std::ostringstream text;
  text << std::this_thread::get_id();
  return text.str();
}

void ensureFolderOf(const std::string& file) {
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  if (folder.empty()) return;
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
}

}  // namespace

void Scribbet::put(const std::string& file, const std::string& tag,
                   const std::string& message) {
  try {
    const std::string line = localTimeWithMilliseconds() + '\t' +
                             currentThreadId() + '\t' + tag + '\t' + message +
                             '\n';
    std::lock_guard<std::mutex> guard(writeMutex());
    ensureFolderOf(file);
    // Opened per line and closed at once, so the line is on disk for readers
    // of the log while the process runs.
    std::FILE* out = std::fopen(file.c_str(), "ab");
    if (out == nullptr) return;
    std::fwrite(line.data(), 1, line.size(), out);
    std::fclose(out);
  } catch (...) {
    // Logging must never disturb the caller.
  }
}
