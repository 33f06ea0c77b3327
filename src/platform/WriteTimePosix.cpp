/*
 * Gets a file's last write time from Boost, whose exception on failure reaches the caller.
 */
#include "platform/WriteTime.h"

#include <boost/filesystem/operations.hpp>

#include "platform/NativePath.h"

namespace pcb::platform {

std::int64_t lastWriteTimeOf(const char* pathText) {
  return static_cast<std::int64_t>(boost::filesystem::last_write_time(toNativePath(pathText)));
}

}  // namespace pcb::platform
