/*
 * Formats a time in seconds as local date and time text, falling back to a text with the raw
 * number when conversion fails.
 */
#include "platform/WriteTime.h"

#include <ctime>

#include "platform/LocalTime.h"

namespace pcb::platform {

std::string formatWriteTime(std::int64_t seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm local{};
  char text[80];
  if (!toLocalTime(time, &local) ||
      std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) == 0) {
    return "invalid time " + std::to_string(seconds);
  }
  return text;
}

}  // namespace pcb::platform
