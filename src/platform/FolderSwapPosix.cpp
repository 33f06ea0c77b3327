#include "platform/FolderSwap.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pcb::platform {

namespace {

std::string systemText(const std::string& what) { return what + ": " + std::strerror(errno); }

FolderSwap failed(const std::string& what) {
  return {false, SwapKind::Exchanged, systemText(what)};
}

// The old folder's name while it is moved aside: beside both, never either.
std::string asideName(const std::string& replacement) { return replacement + ".aside"; }

FolderSwap replaceInTwoSteps(const std::string& current, const std::string& replacement) {
  const std::string aside = asideName(replacement);
  if (std::rename(current.c_str(), aside.c_str()) != 0) {
    return failed("cannot move " + current + " aside");
  }
  if (std::rename(replacement.c_str(), current.c_str()) != 0) {
    const FolderSwap failure = failed("cannot move " + replacement + " in");
    // The old folder goes back, so a failed publish leaves the set as it was.
    std::rename(aside.c_str(), current.c_str());
    return failure;
  }
  if (std::rename(aside.c_str(), replacement.c_str()) != 0) {
    return failed("cannot move " + aside + " to " + replacement);
  }
  return {true, SwapKind::Replaced, {}};
}

}  // namespace

FolderSwap swapFolders(const std::string& current, const std::string& replacement) {
  if (::access(current.c_str(), F_OK) != 0) {
    if (std::rename(replacement.c_str(), current.c_str()) != 0) {
      return failed("cannot move " + replacement + " to " + current);
    }
    return {true, SwapKind::Moved, {}};
  }
#ifdef RENAME_EXCHANGE
  if (::renameat2(AT_FDCWD, replacement.c_str(), AT_FDCWD, current.c_str(), RENAME_EXCHANGE) == 0) {
    return {true, SwapKind::Exchanged, {}};
  }
  // Only a file system or kernel without the exchange falls back; any other
  // failure would fail the two steps as well.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
    return failed("cannot exchange " + replacement + " and " + current);
  }
#endif
  return replaceInTwoSteps(current, replacement);
}

bool flushToDisk(const std::string& nativePath, std::string* error) {
  const int descriptor = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    *error = systemText("cannot open " + nativePath);
    return false;
  }
  const bool flushed = ::fsync(descriptor) == 0;
  if (!flushed) *error = systemText("cannot flush " + nativePath);
  ::close(descriptor);
  return flushed;
}

}  // namespace pcb::platform
