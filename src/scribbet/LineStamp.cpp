#include "scribbet/LineStamp.h"

#include <chrono>
#include <cstdio>

namespace pcb {

std::string localTimeWithMilliseconds() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  toLocalCalendar(seconds, &local);
  char text[40];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  std::snprintf(text + length, sizeof text - length, ".%03d", static_cast<int>(millis));
  return text;
}

const std::string& currentThreadId() {
  thread_local const std::string id = systemThreadId();
  return id;
}

}  // namespace pcb
