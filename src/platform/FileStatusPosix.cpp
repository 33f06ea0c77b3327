/*
 * Both queries, by path and by open descriptor, fill a status through the same helper, so their
 * results for one file can be compared field by field. On failure only the error field is written
 * and the other fields keep their earlier values.
 */
#include "platform/FileStatusPosix.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/FileStatus.h"
#include "platform/NativePath.h"

namespace pcb::platform {

namespace {

FileKind kindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::Regular;
  if (S_ISDIR(mode)) return FileKind::Directory;
  if (S_ISFIFO(mode)) return FileKind::Fifo;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::Device;
  if (S_ISSOCK(mode)) return FileKind::Socket;
  return FileKind::Other;
}

StatusError errorOf(int code) {
  switch (code) {
    case ENOENT:
    // A parent in the path that is not a folder means the file cannot exist, so it counts as
    // missing too.
    case ENOTDIR:
      return StatusError::Missing;
    case ENAMETOOLONG:
      return StatusError::PathTooLong;
    case EACCES:
    case EPERM:
      return StatusError::NoAccess;
    default:
      return StatusError::Other;
  }
}

void fill(const struct stat64& info, FileStatus* status) {
  status->size = static_cast<std::int64_t>(info.st_size);
  status->modifiedSeconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
  status->modifiedNanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_nsec);
  status->kind = kindOf(info.st_mode);
  status->isDirectory = status->kind == FileKind::Directory;
  status->device = static_cast<std::uint64_t>(info.st_dev);
  status->inode = static_cast<std::uint64_t>(info.st_ino);
  // Clears the error an earlier failed query may have left in a reused status.
  status->error = StatusError::None;
}

}  // namespace

bool queryFileStatus(const char* pathText, FileStatus* status) {
  const std::string native = toNativePath(pathText);
  struct stat64 info {};
  // stat64 follows symbolic links, so a link reports its target's kind and a dangling one gives
  // Missing.
  if (stat64(native.c_str(), &info) != 0) {
    status->error = errorOf(errno);
    return false;
  }
  fill(info, status);
  return true;
}

bool queryOpenFileStatus(int descriptor, FileStatus* status) {
  struct stat64 info {};
  if (fstat64(descriptor, &info) != 0) {
    status->error = errorOf(errno);
    return false;
  }
  fill(info, status);
  return true;
}

}  // namespace pcb::platform
