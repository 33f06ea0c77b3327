#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "reference/DecodeResult.h"
#include "reference/FileDigests.h"
#include "reference/records/ReferenceData.h"
#include "reference/records/ReferenceWindow.h"

namespace pcb {

// Folder text + "//reference_window_" + index + ".png".
std::string windowFilePath(const std::string& folderText, int index);

// Decodes one window file's stream (a count, then the windows) into
// `windows`, replacing its content. On failure `windows` is emptied.
// Never throws.
DecodeResult decodeWindowList(const std::uint8_t* data, std::size_t size,
                              std::vector<ReferenceWindow>* windows);

// Decodes the six window files as a parallel loop and stores their windows
// in `record.windows`, file 0 first. A file that cannot be read or
// decoded, or a malformed one, fails the decode and leaves `record.windows`
// empty. Writes only `record.windows`; never throws.
// With `digests`, the digest of every file read is added to it.
DecodeResult decodeWindows(const std::string& folderText, ReferenceData* record,
                           FileDigests* digests = nullptr);

}  // namespace pcb
