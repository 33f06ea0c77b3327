#pragma once

#include <cstddef>

#include "common/DataFileNames.h"
#include "reference/ByteRecordLayout.h"

// Layout of "reference_window_0.png" to "reference_window_5.png": a count,
// then that many windows.
namespace pcb::windowlayout {

constexpr int kFileCount = datafiles::kWindowFileCount;

// id, second, roi, part count, feature count.
constexpr std::size_t kMinWindowBytes =
    2 * layout::kWordBytes + layout::kBoxBytes + 2 * layout::kCountBytes;
// flag byte, three point lists, item count.
constexpr std::size_t kMinPartBytes = 1 + 4 * layout::kCountBytes;
// value, point list.
constexpr std::size_t kMinItemBytes = layout::kWordBytes + layout::kCountBytes;
// three header words, center, size, width, code, pair, block, nine lists.
constexpr std::size_t kMinFeatureBytes = 3 * layout::kWordBytes + layout::kPointBytes +
                                         3 * layout::kWordBytes + layout::kRaw8Bytes +
                                         layout::kRaw16Bytes + 9 * layout::kCountBytes;

static_assert(kMinWindowBytes == 32, "an empty window takes 32 bytes");
static_assert(kMinFeatureBytes == 92, "a feature of empty lists takes 92 bytes");

}  // namespace pcb::windowlayout
