#include "platform/RegularFile.h"

#include <windows.h>

#include <algorithm>

#include "platform/FileStatusWindows.h"
#include "platform/ReadFaults.h"
#include "platform/WidePath.h"

namespace pcb::platform {

namespace {

// Closes the handle on every way out.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// Every kind of sharing: a station's writer renames a new file over the one
// being read, which the change check after the decoding then sees. The
// reparse point itself is opened, so a link put in the file's place between
// the status query and the open is refused, not followed.
HANDLE openForReading(const std::wstring& path) {
  return CreateFileW(path.c_str(), GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// The cause of a failed open or read in words, not in the system's language.
std::string causeOf(DWORD code) {
  switch (code) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return "the file is locked by another process";
    case ERROR_ACCESS_DENIED:
      return "access denied";
    default:
      return "system error " + std::to_string(code);
  }
}

FileRead openFailure(DWORD code) {
  FileStatus failed;
  failed.error = statusErrorOf(code);
  if (failed.error == StatusError::Missing || failed.error == StatusError::PathTooLong) {
    return statusFailure(failed);
  }
  return readFailure(ReadFault::CannotOpen, "cannot open: " + causeOf(code));
}

// Reads up to bytes->size() bytes; a file that shrank meanwhile gives fewer
// (the caller's change check sees the rewrite).
bool readAll(HANDLE handle, std::vector<std::uint8_t>* bytes) {
  constexpr std::size_t kChunk = 1u << 30;
  std::size_t done = 0;
  while (done < bytes->size()) {
    const auto wanted = static_cast<DWORD>(std::min(kChunk, bytes->size() - done));
    DWORD got = 0;
    if (!ReadFile(handle, bytes->data() + done, wanted, &got, nullptr)) return false;
    if (got == 0) break;
    done += got;
  }
  bytes->resize(done);
  return true;
}

}  // namespace

FileRead readRegularFile(const std::string& pathText, std::vector<std::uint8_t>* bytes,
                         std::uint64_t maxBytes, PathStatusKnown known) {
  bytes->clear();
  if (FileRead refused = refusalBeforeOpen(pathText, known); !refused.ok()) return refused;

  std::wstring path;
  if (toWidePath(pathText, &path) != WidePathResult::Ok) return statusFailure(FileStatus());
  const Handle handle(openForReading(path));
  if (handle.get() == INVALID_HANDLE_VALUE) {
    return failedOpen(pathText, known, openFailure(GetLastError()));
  }
  FileRead read;
  if (!queryOpenFileStatus(handle.get(), &read.status)) {
    return readFailure(ReadFault::CannotOpen, "cannot query the opened file");
  }
  if (FileRead refused = refusalAfterOpen(read.status, maxBytes); !refused.ok()) return refused;
  bytes->resize(static_cast<std::size_t>(read.status.size));
  if (!readAll(handle.get(), bytes)) {
    const DWORD code = GetLastError();
    bytes->clear();
    return readFailure(ReadFault::CannotRead, "read error: " + causeOf(code));
  }
  return read;
}

}  // namespace pcb::platform
