#pragma once

// The PNG container as far as the exact gray decoder reads it: the file
// signature, the chunk frame, the header chunk's fields, the zlib wrapper of
// the image data and the row filters. All multi-byte fields are big-endian.

#include <cstddef>
#include <cstdint>

namespace pcb {
namespace png {

constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kSignatureBytes = sizeof kSignature;

// A chunk: 4-byte data length, 4-byte type, the data, then a CRC-32 of type
// and data.
constexpr std::size_t kChunkLengthBytes = 4;
constexpr std::size_t kChunkTypeBytes = 4;
constexpr std::size_t kChunkCrcBytes = 4;
constexpr std::size_t kChunkFrameBytes = kChunkLengthBytes + kChunkTypeBytes + kChunkCrcBytes;
// The largest chunk length the format allows.
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFF;

constexpr char kHeaderType[] = "IHDR";
constexpr char kDataType[] = "IDAT";
constexpr char kEndType[] = "IEND";

// Header chunk data.
constexpr std::size_t kHeaderBytes = 13;
constexpr std::size_t kWidthOffset = 0;
constexpr std::size_t kHeightOffset = 4;
constexpr std::size_t kBitDepthOffset = 8;
constexpr std::size_t kColorTypeOffset = 9;
constexpr std::size_t kCompressionOffset = 10;
constexpr std::size_t kFilterMethodOffset = 11;
constexpr std::size_t kInterlaceOffset = 12;

constexpr std::uint8_t kBitDepth8 = 8;
constexpr std::uint8_t kColorTypeGray = 0;
constexpr std::uint8_t kCompressionDeflate = 0;
constexpr std::uint8_t kFilterMethodAdaptive = 0;
constexpr std::uint8_t kInterlaceNone = 0;

// The zlib wrapper: CMF (method in the low nibble, log2(window) - 8 in the
// high one), FLG (check bits, preset-dictionary flag).
constexpr std::size_t kZlibHeaderBytes = 2;
constexpr std::uint8_t kZlibMethodDeflate = 8;
constexpr unsigned kZlibMaxWindowCode = 7;  // a 32 KiB window, deflate's largest distance
constexpr unsigned kZlibWindowCodeBase = 8;
constexpr std::uint8_t kZlibPresetDictionaryFlag = 0x20;
constexpr unsigned kZlibHeaderCheckDivisor = 31;

// Each filtered row starts with one filter-type byte.
enum class RowFilter : std::uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };

// The 32-bit big-endian field at `p`. REQUIRES: four readable bytes.
inline std::uint32_t bigEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
         std::uint32_t{p[3]};
}

}  // namespace png
}  // namespace pcb
