#pragma once

#include <cstddef>

#include "common/DataFileNames.h"
#include "reference/ByteRecordLayout.h"

// Layouts of the alignment target files: "registration_targets_x2.png" and
// "complement_targets_x2.png" hold a count and that many target records;
// "ccd_targets.png" holds one CCD target set (scale, offset, five lists).
namespace pcb::targetlayout {

constexpr const char* kCcdTargetsFile = datafiles::kCcdTargets;
constexpr const char* kRegistrationTargetsFile = datafiles::kRegistrationTargets;
constexpr const char* kComplementTargetsFile = datafiles::kComplementTargets;

constexpr std::size_t kInfoBytes = 6 * layout::kWordBytes;
constexpr std::size_t kOffsetBytes = 2 * layout::kWordBytes;

// info, three 8-byte fields, two matrix headers.
constexpr std::size_t kMinTargetRecordBytes =
    kInfoBytes + 3 * layout::kRaw8Bytes + 2 * layout::kMatrixHeaderBytes;
// matrix header, param, tag.
constexpr std::size_t kMinPatchBytes =
    layout::kMatrixHeaderBytes + layout::kRaw8Bytes + layout::kWordBytes;
// matrix header, two params, tag.
constexpr std::size_t kMinMarkBytes =
    layout::kMatrixHeaderBytes + 2 * layout::kRaw8Bytes + layout::kWordBytes;

}  // namespace pcb::targetlayout
