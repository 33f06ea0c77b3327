/*
 * Reads a file's write time as epoch seconds and renders such seconds as local text.
 */
#include "platform/WriteTime.h"

#include <boost/filesystem/operations.hpp>
#include <ctime>

#include "platform/LocalTime.h"
#include "platform/NativePath.h"

namespace pcb::platform {

std::int64_t lastWriteTimeOf(const char* pathText) {
  return static_cast<std::int64_t>(boost::filesystem::last_write_time(toNativePath(pathText)));
}

std::string formatWriteTime(std::int64_t seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm local{};
  char text[80];
  // strftime returns 0 when the text does not fit, leaving the buffer unspecified, so that case
  // shares the fallback.
  if (!toLocalTime(time, &local) ||
      std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) == 0) {
    return "invalid time " + std::to_string(seconds);
  }
  return text;
}

}  // namespace pcb::platform
