#include "scribbet/LineStamp.h"

#include <chrono>
#include <cstdio>

namespace pcb {

namespace {

// "%Y-%m-%d %H:%M:%S" of `seconds` in local time, converted once per second
// and thread: the lines of a call mostly share their second, and the
// conversion costs more than the rest of the line.
const std::string& calendarTextOf(std::time_t seconds) {
  thread_local bool known = false;
  thread_local std::time_t knownSeconds = 0;
  thread_local std::string text;
  if (known && seconds == knownSeconds) return text;
  std::tm local{};
  toLocalCalendar(seconds, &local);
  char formatted[32];
  const std::size_t length =
      std::strftime(formatted, sizeof formatted, "%Y-%m-%d %H:%M:%S", &local);
  text.assign(formatted, length);
  knownSeconds = seconds;
  known = true;
  return text;
}

}  // namespace

std::string localTimeWithMilliseconds() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  char fraction[8];
  std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(millis));
  return calendarTextOf(seconds) + fraction;
}

const std::string& currentThreadId() {
  thread_local const std::string id = systemThreadId();
  return id;
}

}  // namespace pcb
