#include "platform/FileStatus.h"

#include <sys/stat.h>

#include "platform/NativePath.h"

namespace pcb::platform {

bool queryFileStatus(const char* pathText, FileStatus* status) {
  const std::string native = toNativePath(pathText);
  struct stat64 info {};
  if (stat64(native.c_str(), &info) != 0) return false;
  status->size = static_cast<std::int64_t>(info.st_size);
  status->modifiedSeconds = static_cast<std::int64_t>(info.st_mtime);
  status->isDirectory = S_ISDIR(info.st_mode);
  return true;
}

}  // namespace pcb::platform
