#include "GrayPngEncoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "reference/PngLayout.h"

namespace pcb {

namespace {

// What the image library asks of its PNG writer by default: the fastest
// level, runs only, and libpng's window, memory level and 8 KiB output
// buffer, each buffer one data chunk. A lower cost per byte would change the
// files, and with them what the benchmarks measure.
constexpr int kLevel = Z_BEST_SPEED;
constexpr int kStrategy = Z_RLE;
constexpr int kMaxWindowBits = 15;
constexpr int kMemoryLevel = 8;
constexpr std::size_t kDataChunkBytes = 8192;
constexpr std::size_t kHeaderChunkBytes = png::kChunkFrameBytes + png::kHeaderBytes;
constexpr std::size_t kChunkDataOffset = png::kChunkLengthBytes + png::kChunkTypeBytes;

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
  const auto crc = crc32(0, typeAt, static_cast<uInt>(png::kChunkTypeBytes + length));
  putBigEndian32(crcAt, static_cast<std::uint32_t>(crc));
  return crcAt + png::kChunkCrcBytes;
}

std::uint8_t* headerChunk(std::uint8_t* at, cv::Size size) {
  std::uint8_t* const data = at + kChunkDataOffset;
  putBigEndian32(data + png::kWidthOffset, static_cast<std::uint32_t>(size.width));
  putBigEndian32(data + png::kHeightOffset, static_cast<std::uint32_t>(size.height));
  data[png::kBitDepthOffset] = png::kBitDepth8;
  data[png::kColorTypeOffset] = png::kColorTypeGray;
  data[png::kCompressionOffset] = png::kCompressionDeflate;
  data[png::kFilterMethodOffset] = png::kFilterMethodAdaptive;
  data[png::kInterlaceOffset] = png::kInterlaceNone;
  return frameChunk(at, png::kHeaderType, png::kHeaderBytes);
}

// libpng's window for the image data: the largest, narrowed for a small
// image to the least that still holds it and zlib's look-ahead (which keeps
// it at 9 bits, zlib's least, or more).
int windowBits(std::size_t filteredBytes) {
  int bits = kMaxWindowBits;
  if (filteredBytes <= 16384) {
    std::size_t half = std::size_t{1} << (bits - 1);
    while (filteredBytes + 262 <= half) {
      half >>= 1;
      --bits;
    }
  }
  return bits;
}

// Row `row` as its filter byte and the differences to the pixel on its left,
// the pixels past `count` zero. An image one pixel wide has no left
// neighbours, and libpng then names no filter (the bytes are the same).
void subFilteredRow(const std::uint8_t* pixels, std::size_t count, std::size_t width,
                    std::size_t row, std::uint8_t* out) {
  const std::size_t at = row * width;
  const std::size_t held = at >= count ? 0 : std::min(width, count - at);
  out[0] = static_cast<std::uint8_t>(width == 1 ? png::RowFilter::None : png::RowFilter::Sub);
  std::uint8_t left = 0;
  for (std::size_t x = 0; x < width; ++x) {
    const std::uint8_t pixel = x < held ? pixels[at + x] : 0;
    out[x + 1] = static_cast<std::uint8_t>(pixel - left);
    left = pixel;
  }
}

// libpng's second narrowing, of the window the zlib header of a small image
// declares: the least power of two from 256 bytes on that holds the data,
// below what zlib compresses with (a decoder only needs every distance to lie
// inside it), the check bits made right again.
bool narrowDeclaredWindow(std::uint8_t* header, std::size_t filteredBytes) {
  const unsigned method = header[0] & 0x0Fu;
  unsigned code = header[0] >> 4;
  if (filteredBytes > 16384 || method != png::kZlibMethodDeflate ||
      code > png::kZlibMaxWindowCode) {
    return false;
  }
  std::size_t half = std::size_t{1} << (code + 7);
  if (filteredBytes > half) return false;
  do {
    half >>= 1;
    --code;
  } while (code > 0 && filteredBytes <= half);
  header[0] = static_cast<std::uint8_t>(method | code << 4);
  unsigned flags = header[1] & 0xE0u;
  flags += png::kZlibHeaderCheckDivisor -
           ((unsigned{header[0]} << 8) + flags) % png::kZlibHeaderCheckDivisor;
  header[1] = static_cast<std::uint8_t>(flags);
  return true;
}

// A deflate stream with the settings above, ended with the object.
class Deflater {
 public:
  explicit Deflater(std::size_t inputBytes) {
    if (deflateInit2(&stream_, kLevel, Z_DEFLATED, windowBits(inputBytes), kMemoryLevel,
                     kStrategy) != Z_OK) {
      throw std::bad_alloc();
    }
  }
  ~Deflater() { deflateEnd(&stream_); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  std::size_t bound(std::size_t inputBytes) {
    return deflateBound(&stream_, static_cast<uLong>(inputBytes));
  }
  z_stream& stream() { return stream_; }

 private:
  z_stream stream_{};
};

// The zlib stream of the filtered rows, written straight into data chunks
// of 8 KiB from `at` on, one row at a time as libpng feeds it, leaving room
// for the end chunk before `end`; returns the end of the last chunk.
std::uint8_t* imageDataChunks(const std::uint8_t* pixels, std::size_t count, cv::Size size,
                              Deflater& deflater, std::uint8_t* at, const std::uint8_t* end) {
  const auto width = static_cast<std::size_t>(size.width);
  const auto rows = static_cast<std::size_t>(size.height);
  z_stream& zlib = deflater.stream();
  std::vector<std::uint8_t> filtered(width + 1);
  const auto nextChunk = [&] {
    const auto room = static_cast<std::size_t>(end - at);
    // zlib's bound sized the buffer, so this only guards against its being wrong.
    if (room <= 2 * png::kChunkFrameBytes)
      throw std::runtime_error("the image data outgrew its bound");
    zlib.next_out = at + kChunkDataOffset;
    zlib.avail_out = static_cast<uInt>(std::min(kDataChunkBytes, room - 2 * png::kChunkFrameBytes));
  };
  std::uint8_t* const firstChunk = at;
  nextChunk();
  int status = Z_OK;
  for (std::size_t row = 0; row <= rows; ++row) {
    const bool last = row == rows;
    if (!last) subFilteredRow(pixels, count, width, row, filtered.data());
    zlib.next_in = filtered.data();
    zlib.avail_in = last ? 0 : static_cast<uInt>(filtered.size());
    do {
      status = deflate(&zlib, last ? Z_FINISH : Z_NO_FLUSH);
      if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
        throw std::runtime_error("the image data did not compress");
      }
      if (zlib.avail_out == 0 || status == Z_STREAM_END) {
        const auto length = static_cast<std::size_t>(zlib.next_out - (at + kChunkDataOffset));
        if (length > 0) at = frameChunk(at, png::kDataType, length);
        if (status != Z_STREAM_END) nextChunk();
      }
    } while (zlib.avail_in > 0 || (last && status != Z_STREAM_END));
  }
  if (narrowDeclaredWindow(firstChunk + kChunkDataOffset, rows * (width + 1))) {
    frameChunk(firstChunk, png::kDataType, png::bigEndian32(firstChunk));
  }
  return at;
}

}  // namespace

EncodedFile encodeGrayPng(const std::uint8_t* pixels, std::size_t count, cv::Size size) {
  if (size.width <= 0 || size.height <= 0 ||
      count > static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height)) {
    throw std::invalid_argument("a gray PNG needs a size that holds its bytes");
  }
  const std::size_t filteredBytes =
      static_cast<std::size_t>(size.height) * (static_cast<std::size_t>(size.width) + 1);
  Deflater deflater(filteredBytes);
  const std::size_t streamBound = deflater.bound(filteredBytes);
  const std::size_t chunks = streamBound / kDataChunkBytes + 1;
  const std::size_t capacity =
      png::kSignatureBytes + kHeaderChunkBytes + streamBound + (chunks + 1) * png::kChunkFrameBytes;
  // Left uninitialised: only the pages the file fills are ever touched.
  EncodedFile file{std::unique_ptr<std::uint8_t[]>(new std::uint8_t[capacity]), 0};
  std::uint8_t* const begin = file.bytes.get();
  std::memcpy(begin, png::kSignature, png::kSignatureBytes);
  std::uint8_t* at = headerChunk(begin + png::kSignatureBytes, size);
  at = imageDataChunks(pixels, count, size, deflater, at, begin + capacity);
  at = frameChunk(at, png::kEndType, 0);
  file.size = static_cast<std::size_t>(at - begin);
  return file;
}

}  // namespace pcb
