#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "reference/DecodeResult.h"
#include "reference/FileDigests.h"
#include "reference/records/PanelHierarchy.h"

namespace pcb {

// Decodes a panel hierarchy stream into `hierarchy`, replacing its content.
// A key that occurs twice in one map keeps its last occurrence. Nodes nested
// deeper than hierarchylayout::kMaxNodeDepth fail the decode. On failure
// `hierarchy` is left unchanged. Never throws.
DecodeResult decodeHierarchyStream(const std::uint8_t* data, std::size_t size,
                                   PanelHierarchy* hierarchy);

// Reads "reference_panel_hierarchy.png" of the folder; a file that cannot be
// read or decoded fails and leaves `hierarchy` unchanged. Never throws.
// With `digests`, the digest of every file read is added to it.
DecodeResult decodeHierarchy(const std::string& folderText, PanelHierarchy* hierarchy,
                             FileDigests* digests = nullptr);

}  // namespace pcb
