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

// The fraction as printed: a time before the epoch gives a negative one.
std::string printedFraction(int millis) {
  char fraction[8];
  std::snprintf(fraction, sizeof fraction, ".%03d", millis);
  return fraction;
}

}  // namespace

std::string localTimeWithMilliseconds() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  if (millis < 0) return calendarTextOf(seconds) + printedFraction(millis);
  // Three digits by hand: a formatted print per line costs more than the
  // rest of the time text.
  const char fraction[] = {'.', static_cast<char>('0' + millis / 100),
                           static_cast<char>('0' + millis / 10 % 10),
                           static_cast<char>('0' + millis % 10)};
  std::string text;
  const std::string& calendar = calendarTextOf(seconds);
  text.reserve(calendar.size() + sizeof fraction);
  text.append(calendar).append(fraction, sizeof fraction);
  return text;
}

const std::string& currentThreadId() {
  thread_local const std::string id = systemThreadId();
  return id;
}

}  // namespace pcb
