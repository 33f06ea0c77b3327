/*
 * Takes a file's last write time from the file status query and turns a failed query into an
 * exception naming the path and the reason.
 */
#include "platform/WriteTime.h"

#include <system_error>

#include "platform/FileStatus.h"
#include "platform/RegularFile.h"

namespace pcb::platform {

std::int64_t lastWriteTimeOf(const char* pathText) {
  FileStatus status;
  if (!queryFileStatus(pathText, &status)) {
    throw std::system_error(std::make_error_code(std::errc::io_error),
                            std::string(pathText) + ": " + statusErrorText(status.error));
  }
  return status.modifiedSeconds;
}

}  // namespace pcb::platform
