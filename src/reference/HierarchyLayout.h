#pragma once

#include <cstddef>

#include "common/DataFileNames.h"
#include "reference/ByteRecordLayout.h"

// Layout of "reference_panel_hierarchy.png": a 16-byte head block, the region
// table (count, then key and region), and the node map (count, then key,
// node count and nodes; every node carries a child map of the same form).
namespace pcb::hierarchylayout {

constexpr const char* kFile = datafiles::kPanelHierarchy;

// Trees of real panels are a handful of levels deep; the limit only keeps a
// malformed stream from exhausting the decoding thread's stack.
constexpr int kMaxNodeDepth = 256;

// key, text, value, contour list.
constexpr std::size_t kMinBasicInfoEntryBytes =
    2 * layout::kStringLengthBytes + layout::kWordBytes + layout::kCountBytes;
// key, node count.
constexpr std::size_t kMinNodeEntryBytes = layout::kStringLengthBytes + layout::kCountBytes;
// kind, name, box, transform header, child count.
constexpr std::size_t kMinNodeBytes = layout::kWordBytes + layout::kStringLengthBytes +
                                      layout::kBoxBytes + layout::kMatrixHeaderBytes +
                                      layout::kCountBytes;

}  // namespace pcb::hierarchylayout
