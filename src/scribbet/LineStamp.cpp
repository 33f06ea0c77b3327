#include "scribbet/LineStamp.h"

#include <chrono>
#include <cstdio>
#include <string_view>

namespace pcb {

namespace {

// "%Y-%m-%d %H:%M:%S" of `seconds` in local time, converted once per second
// and thread: the lines of a call mostly share their second, and the
// conversion costs more than the rest of the line. Kept in plain characters:
// a thread_local object with a destructor may run it on storage already
// freed when a thread ends under MinGW's emulated thread-local storage.
std::string_view calendarTextOf(std::time_t seconds) {
  thread_local bool known = false;
  thread_local std::time_t knownSeconds = 0;
  thread_local char text[32];
  thread_local std::size_t length = 0;
  if (!known || seconds != knownSeconds) {
    std::tm local{};
    toLocalCalendar(seconds, &local);
    length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    knownSeconds = seconds;
    known = true;
  }
  return std::string_view(text, length);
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
  if (millis < 0) return std::string(calendarTextOf(seconds)) + printedFraction(millis);
  // Three digits by hand: a formatted print per line costs more than the
  // rest of the time text.
  const char fraction[] = {'.', static_cast<char>('0' + millis / 100),
                           static_cast<char>('0' + millis / 10 % 10),
                           static_cast<char>('0' + millis % 10)};
  std::string text;
  const std::string_view calendar = calendarTextOf(seconds);
  text.reserve(calendar.size() + sizeof fraction);
  text.append(calendar).append(fraction, sizeof fraction);
  return text;
}

std::string_view currentThreadId() {
  // In plain characters, as the calendar text above and for its reason.
  thread_local char id[32];
  thread_local std::size_t length = 0;
  if (length == 0) {
    const std::string text = systemThreadId();
    length = text.copy(id, sizeof id);
  }
  return std::string_view(id, length);
}

}  // namespace pcb
