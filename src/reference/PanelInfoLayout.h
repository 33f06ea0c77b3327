#pragma once

#include <cstddef>

#include "common/DataFileNames.h"
#include "reference/ByteRecordLayout.h"
#include "reference/records/PanelInfo.h"

// Layouts of "reference_panel_info.png" (scale, auxiliary word, region
// groups, marked polyline groups, outlines) and "reference_step_info.png" (a
// count, then that many steps).
namespace pcb::panellayout {

constexpr const char* kPanelInfoFile = datafiles::kPanelInfo;
constexpr const char* kStepInfoFile = datafiles::kStepInfo;

// mark, point list.
constexpr std::size_t kMinMarkedPolylineBytes = layout::kWordBytes + layout::kCountBytes;
// name length, then six lists.
constexpr std::size_t kMinStepBytes = layout::kStringLengthBytes + 6 * layout::kCountBytes;
// A step point travels as one 28-byte block: kind, x, y, four extra floats.
constexpr std::size_t kStepPointBytes = 28;

static_assert(sizeof(StepPoint) == kStepPointBytes, "step points are copied as one block");

}  // namespace pcb::panellayout
