#pragma once

// Installing a reference set prepared elsewhere so that a load running at
// the same time reads either the old set or the new one, never a mix.

#include <string>

#include "platform/FolderSwap.h"

namespace pcb::tool {

struct [[nodiscard]] PublishedSet {
  bool ok = false;
  std::string generation;  // of the set installed
  platform::SwapKind swap = platform::SwapKind::Exchanged;
  std::string error;  // what failed; empty when ok
  // Of a publish that installed the set: the flush of the rename that
  // failed, so a power cut may yet bring the old set back; else empty.
  std::string warning;
};

// Copies the reference folder `source` into a temporary folder beside
// `target`, flushes every file of it to the disk, seals it, then swaps it
// with `target` (platform::swapFolders) and removes the old set. A load
// that reads files of both during the swap finds them not matching the
// manifest it read and decodes again. On failure `target` holds the old set
// and the temporary folder is removed.
PublishedSet publishReferenceFolder(const std::string& source, const std::string& target);

}  // namespace pcb::tool
