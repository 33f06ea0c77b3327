#include "platform/FileStatusWindows.h"

#include "platform/WidePath.h"

namespace pcb::platform {

namespace {

// FILETIME counts 100 ns ticks from 1601-01-01; the status counts from 1970.
constexpr std::int64_t kTicksPerSecond = 10000000;
constexpr std::int64_t kEpochDifferenceSeconds = 11644473600;

std::int64_t ticksOf(const FILETIME& time) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                   time.dwLowDateTime);
}

void fillWriteTime(const FILETIME& time, FileStatus* status) {
  const std::int64_t ticks = ticksOf(time);
  status->modifiedSeconds = ticks / kTicksPerSecond - kEpochDifferenceSeconds;
  status->modifiedNanoseconds = ticks % kTicksPerSecond * 100;
}

FileKind kindOf(HANDLE handle, DWORD attributes) {
  switch (GetFileType(handle)) {
    case FILE_TYPE_DISK:
      break;
    case FILE_TYPE_PIPE:
      return FileKind::Fifo;
    case FILE_TYPE_CHAR:
      return FileKind::Device;
    default:
      return FileKind::Other;
  }
  // A folder reached through a junction is still a folder; a file that is a
  // link is not followed.
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileKind::Directory;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return FileKind::ReparsePoint;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return FileKind::Device;
  return FileKind::Regular;
}

// Closes the handle on every way out.
class StatusHandle {
 public:
  explicit StatusHandle(HANDLE handle) : handle_(handle) {}
  ~StatusHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  StatusHandle(const StatusHandle&) = delete;
  StatusHandle& operator=(const StatusHandle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// Attribute access takes part in no sharing check, so a file another process
// holds open without sharing still answers; the reparse point itself is
// opened, never what it points at, and a folder opens through backup
// semantics.
HANDLE openForStatus(const std::wstring& path) {
  return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

}  // namespace

StatusError statusErrorOf(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:
      return StatusError::Missing;
    case ERROR_FILENAME_EXCED_RANGE:
      return StatusError::PathTooLong;
    case ERROR_ACCESS_DENIED:
      return StatusError::NoAccess;
    default:
      return StatusError::Other;
  }
}

bool queryOpenFileStatus(HANDLE handle, FileStatus* status) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) {
    // A device or pipe has no file information; its type is all there is.
    const FileKind kind = kindOf(handle, 0);
    if (kind == FileKind::Regular || kind == FileKind::Directory) {
      status->error = statusErrorOf(GetLastError());
      return false;
    }
    *status = FileStatus{};
    status->kind = kind;
    return true;
  }
  status->size = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) |
                                           info.nFileSizeLow);
  fillWriteTime(info.ftLastWriteTime, status);
  status->kind = kindOf(handle, info.dwFileAttributes);
  status->isDirectory = status->kind == FileKind::Directory;
  status->device = info.dwVolumeSerialNumber;
  status->inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  status->error = StatusError::None;
  return true;
}

bool queryFileStatus(const char* pathText, FileStatus* status) {
  std::wstring path;
  switch (toWidePath(pathText, &path)) {
    case WidePathResult::Ok:
      break;
    case WidePathResult::NotUtf8:
      status->error = StatusError::Missing;
      return false;
    case WidePathResult::TooLong:
      status->error = StatusError::PathTooLong;
      return false;
  }
  // Opening a device may have effects of its own: known by its name alone.
  if (namesDosDevice(path)) {
    *status = FileStatus{};
    status->kind = FileKind::Device;
    return true;
  }
  const StatusHandle handle(openForStatus(path));
  if (handle.get() == INVALID_HANDLE_VALUE) {
    status->error = statusErrorOf(GetLastError());
    return false;
  }
  return queryOpenFileStatus(handle.get(), status);
}

}  // namespace pcb::platform
