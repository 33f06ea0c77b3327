#pragma once

#include <cstddef>

#include "common/DataFileNames.h"
#include "reference/ByteRecordLayout.h"

// Layout of "classified_drills.png": a count and that many circular drills,
// then a count and that many drill classes.
namespace pcb::drilllayout {

constexpr const char* kFile = datafiles::kClassifiedDrills;

// x, y, radius, contour list, id, attr, flag, attr2, contour list.
constexpr std::size_t kMinDrillBytes =
    6 * layout::kWordBytes + 2 * layout::kCountBytes + layout::kWordBytes;
// id, attr, outline, two contour lists, circle count, shape count.
constexpr std::size_t kMinDrillClassBytes = 2 * layout::kWordBytes + 5 * layout::kCountBytes;
// x, y, radius, contour list.
constexpr std::size_t kMinCircleBytes = 3 * layout::kWordBytes + layout::kCountBytes;
// point list, contour list.
constexpr std::size_t kMinShapeBytes = 2 * layout::kCountBytes;

static_assert(kMinDrillBytes == 36, "a drill of empty lists takes 36 bytes");

}  // namespace pcb::drilllayout
