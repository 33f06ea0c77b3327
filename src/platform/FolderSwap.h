#pragma once

// Installing a folder in place of another so that whoever opens files by
// their paths finds either the old folder's files or the new one's: the
// one operating system call a publish of a reference set rests on, and the
// flush that makes what it installs survive a power cut.

#include <string>

namespace pcb::platform {

// How the folders were swapped.
enum class SwapKind {
  Exchanged,  // in one step: the path never lacked a folder
  Replaced,   // in two steps: the old folder moved aside, then the new one in
  Moved       // there was no old folder: the new one moved in
};

struct [[nodiscard]] FolderSwap {
  bool ok = false;
  SwapKind kind = SwapKind::Exchanged;
  std::string error;  // what failed, with the system's text; empty when ok
};

// Puts the folder at the native path `replacement` at `current`; the old
// folder at `current`, if there was one, is then at `replacement`, for the
// caller to remove. Both lie in one folder (one file system). On Linux the
// two names are exchanged in one step (renameat2 with RENAME_EXCHANGE);
// where the file system cannot, and on Windows (MoveFileExW), the old folder
// is renamed aside and the new one in, so for a moment `current` is absent.
FolderSwap swapFolders(const std::string& current, const std::string& replacement);

// Writes the file or folder at the native path through to the disk (a
// folder: its entries). False with `error` set when that fails.
bool flushToDisk(const std::string& nativePath, std::string* error);

}  // namespace pcb::platform
