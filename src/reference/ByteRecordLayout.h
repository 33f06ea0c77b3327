#pragma once

#include <cstddef>

// Wire sizes of the primitive encodings every byte-record format is built
// from. Formats add them up into the least size of a record, which bounds
// every count before a list is sized.
namespace pcb::layout {

constexpr std::size_t kCountBytes = 4;  // i32 element count
constexpr std::size_t kWordBytes = 4;   // u32, i32, f32, bool32
constexpr std::size_t kPointBytes = 8;  // point2f, point
constexpr std::size_t kRaw8Bytes = 8;
constexpr std::size_t kRaw16Bytes = 16;
constexpr std::size_t kBoxBytes = 16;           // raw16 holding four f32
constexpr std::size_t kStringLengthBytes = 8;   // u64 length ahead of the bytes
constexpr std::size_t kMatrixHeaderBytes = 12;  // i32 type, cols, rows

}  // namespace pcb::layout
