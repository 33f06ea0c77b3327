#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "reference/DecodeResult.h"
#include "reference/FileDigests.h"

namespace pcb {

// Decodes a version stream into its text, the three numbers in decimal joined
// by "." ("3.19.2", "-1.0.4"). On failure `versionText` is unchanged. Never
// throws.
DecodeResult decodeVersionStream(const std::uint8_t* data, std::size_t size,
                                 std::string* versionText);

// Reads "reference_version_info.png" of the folder. A missing file gives
// "0.0.0" and succeeds; a file that cannot be read or decoded, and a stream
// shorter than three numbers, fail with the cause. Never throws.
// With `digests`, the digest of every file read is added to it.
DecodeResult readVersionText(const std::string& folderText, std::string* versionText,
                             FileDigests* digests = nullptr);

// Compares a version text ("%d.%d.%d") with the accepted format "V3.19.x":
// -1 when older (major below 3, or 3 with minor below 19), +1 when newer,
// 0 when it matches; the patch is not compared. Only 0 may be loaded.
int compareVersion(const std::string& versionText);

}  // namespace pcb
