#include "GrayPngEncoder.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "reference/PngLayout.h"

namespace pcb {

namespace {

// libdeflate's fastest level: the sample's large streams barely compress,
// so a higher level buys a few percent of size for several times the time.
constexpr int kDeflateLevel = 1;
// libpng's default buffer, so that the data chunks split as a station's
// files do.
constexpr std::size_t kDataChunkBytes = 8192;
constexpr std::size_t kHeaderChunkBytes = png::kChunkFrameBytes + png::kHeaderBytes;

// A buffer whose pages are first touched by whoever fills it.
std::unique_ptr<std::uint8_t[]> uninitialised(std::size_t bytes) {
  return std::unique_ptr<std::uint8_t[]>(new std::uint8_t[bytes]);
}

void putBigEndian32(std::uint8_t* at, std::uint32_t value) {
  at[0] = static_cast<std::uint8_t>(value >> 24);
  at[1] = static_cast<std::uint8_t>(value >> 16);
  at[2] = static_cast<std::uint8_t>(value >> 8);
  at[3] = static_cast<std::uint8_t>(value);
}

// Frames the `length` data bytes that already lie at `at` + 8 as a chunk
// of `type`; returns the chunk's end.
std::uint8_t* frameChunk(std::uint8_t* at, const char* type, std::size_t length) {
  putBigEndian32(at, static_cast<std::uint32_t>(length));
  std::memcpy(at + png::kChunkLengthBytes, type, png::kChunkTypeBytes);
  std::uint8_t* const typeAt = at + png::kChunkLengthBytes;
  std::uint8_t* const crcAt = typeAt + png::kChunkTypeBytes + length;
  putBigEndian32(crcAt, libdeflate_crc32(0, typeAt, png::kChunkTypeBytes + length));
  return crcAt + png::kChunkCrcBytes;
}

std::uint8_t* headerChunk(std::uint8_t* at, cv::Size size) {
  std::uint8_t* const data = at + png::kChunkLengthBytes + png::kChunkTypeBytes;
  putBigEndian32(data + png::kWidthOffset, static_cast<std::uint32_t>(size.width));
  putBigEndian32(data + png::kHeightOffset, static_cast<std::uint32_t>(size.height));
  data[png::kBitDepthOffset] = png::kBitDepth8;
  data[png::kColorTypeOffset] = png::kColorTypeGray;
  data[png::kCompressionOffset] = png::kCompressionDeflate;
  data[png::kFilterMethodOffset] = png::kFilterMethodAdaptive;
  data[png::kInterlaceOffset] = png::kInterlaceNone;
  return frameChunk(at, png::kHeaderType, png::kHeaderBytes);
}

// Each row as its filter byte and the differences to the pixel on its left
// (the first pixel to zero).
std::unique_ptr<std::uint8_t[]> subFilteredRows(const std::uint8_t* pixels, std::size_t count,
                                                cv::Size size) {
  const auto width = static_cast<std::size_t>(size.width);
  const auto rows = static_cast<std::size_t>(size.height);
  std::unique_ptr<std::uint8_t[]> padded;  // the last row, when the bytes end inside it
  std::unique_ptr<std::uint8_t[]> filtered = uninitialised(rows * (width + 1));
  std::uint8_t* out = filtered.get();
  for (std::size_t row = 0; row < rows; ++row) {
    const std::size_t at = row * width;
    const std::uint8_t* in = pixels + at;
    if (at + width > count) {
      if (!padded) padded = uninitialised(width);
      std::fill(padded.get(), padded.get() + width, 0);
      if (at < count) std::memcpy(padded.get(), in, count - at);
      in = padded.get();
    }
    *out++ = static_cast<std::uint8_t>(png::RowFilter::Sub);
    *out++ = in[0];
    for (std::size_t x = 1; x < width; ++x) *out++ = static_cast<std::uint8_t>(in[x] - in[x - 1]);
  }
  return filtered;
}

struct CompressorDeleter {
  void operator()(libdeflate_compressor* compressor) const {
    libdeflate_free_compressor(compressor);
  }
};

std::size_t chunksOf(std::size_t bytes) { return (bytes + kDataChunkBytes - 1) / kDataChunkBytes; }

}  // namespace

EncodedFile encodeGrayPng(const std::uint8_t* pixels, std::size_t count, cv::Size size) {
  if (size.width <= 0 || size.height <= 0 ||
      count > static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height)) {
    throw std::invalid_argument("a gray PNG needs a size that holds its bytes");
  }
  const std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
      libdeflate_alloc_compressor(kDeflateLevel));
  if (!compressor) throw std::bad_alloc();
  const std::size_t filteredBytes =
      static_cast<std::size_t>(size.height) * (static_cast<std::size_t>(size.width) + 1);
  const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), filteredBytes);
  // The zlib stream is compressed behind room for every chunk frame and
  // then moved forward chunk by chunk into its frames: no second buffer.
  const std::size_t dataAt = png::kSignatureBytes + kHeaderChunkBytes;
  const std::size_t streamAt = dataAt + chunksOf(bound) * png::kChunkFrameBytes;
  const std::size_t capacity = streamAt + bound + png::kChunkFrameBytes;
  EncodedFile file{uninitialised(capacity), 0};
  std::uint8_t* const begin = file.bytes.get();
  std::size_t streamBytes = 0;
  {
    const std::unique_ptr<std::uint8_t[]> filtered = subFilteredRows(pixels, count, size);
    streamBytes = libdeflate_zlib_compress(compressor.get(), filtered.get(), filteredBytes,
                                           begin + streamAt, bound);
  }
  // The bound holds any input, so no output means the library failed.
  if (streamBytes == 0) throw std::bad_alloc();
  std::memcpy(begin, png::kSignature, png::kSignatureBytes);
  std::uint8_t* at = headerChunk(begin + png::kSignatureBytes, size);
  for (std::size_t from = 0; from < streamBytes; from += kDataChunkBytes) {
    const std::size_t length = std::min(kDataChunkBytes, streamBytes - from);
    std::memmove(at + png::kChunkLengthBytes + png::kChunkTypeBytes, begin + streamAt + from,
                 length);
    at = frameChunk(at, png::kDataType, length);
  }
  at = frameChunk(at, png::kEndType, 0);
  file.size = static_cast<std::size_t>(at - begin);
  return file;
}

}  // namespace pcb
