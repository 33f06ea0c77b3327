#include "platform/FolderSwap.h"

#include <windows.h>

#include "platform/WidePath.h"

namespace pcb::platform {

namespace {

// Paths as every file API of the Windows sources takes them (long paths
// included); a text that is no UTF-8 gives an empty path, which no call finds.
std::wstring wide(const std::string& nativePath) {
  std::wstring path;
  if (toWidePath(nativePath, &path) != WidePathResult::Ok) path.clear();
  return path;
}

std::string systemText(const std::string& what) {
  return what + ": system error " + std::to_string(::GetLastError());
}

FolderSwap failed(const std::string& what) { return {false, SwapKind::Replaced, systemText(what)}; }

bool move(const std::string& from, const std::string& to) {
  return ::MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace

// Windows renames no folder over another and exchanges none: the old one
// goes aside, then the new one in. A folder with a file open without
// FILE_SHARE_DELETE cannot be moved; the publish then fails and leaves the
// old set where it was.
FolderSwap swapFolders(const std::string& current, const std::string& replacement) {
  if (::GetFileAttributesW(wide(current).c_str()) == INVALID_FILE_ATTRIBUTES) {
    if (!move(replacement, current)) return failed("cannot move " + replacement + " to " + current);
    return {true, SwapKind::Moved, {}};
  }
  const std::string aside = replacement + ".aside";
  if (!move(current, aside)) return failed("cannot move " + current + " aside");
  if (!move(replacement, current)) {
    const FolderSwap failure = failed("cannot move " + replacement + " in");
    move(aside, current);
    return failure;
  }
  if (!move(aside, replacement)) return failed("cannot move " + aside + " to " + replacement);
  return {true, SwapKind::Replaced, {}};
}

bool flushToDisk(const std::string& nativePath, std::string* error) {
  // A folder opens only with backup semantics; its entries are flushed with it.
  const HANDLE file = ::CreateFileW(wide(nativePath).c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = systemText("cannot open " + nativePath);
    return false;
  }
  const bool flushed = ::FlushFileBuffers(file) != 0;
  if (!flushed) *error = systemText("cannot flush " + nativePath);
  ::CloseHandle(file);
  return flushed;
}

}  // namespace pcb::platform
