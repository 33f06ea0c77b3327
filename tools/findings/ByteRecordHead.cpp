#include "findings/ByteRecordHead.h"

#include <zlib.h>

#include <cstring>

#include "reference/GrayPngDecoder.h"
#include "reference/PngLayout.h"

namespace pcb::tool {

namespace {

// Deflate writes at most 258 bytes from 2 bits of input: bytes that inflate
// further than this cannot hold the rows asked for.
constexpr std::size_t kMaxInflation = 1032;

struct Header {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The chunk at `at`: its type and data, when the bytes hold all of it.
struct Chunk {
  const std::uint8_t* type = nullptr;
  const std::uint8_t* data = nullptr;
  std::uint32_t length = 0;
};

std::optional<Chunk> chunkAt(const std::vector<std::uint8_t>& file, std::size_t at) {
  if (file.size() < at || file.size() - at < png::kChunkFrameBytes) return std::nullopt;
  const std::uint32_t length = png::bigEndian32(file.data() + at);
  if (length > png::kMaxChunkLength || file.size() - at - png::kChunkFrameBytes < length) {
    return std::nullopt;
  }
  const std::uint8_t* type = file.data() + at + png::kChunkLengthBytes;
  return Chunk{type, type + png::kChunkTypeBytes, length};
}

bool isType(const Chunk& chunk, const char* type) {
  return std::memcmp(chunk.type, type, png::kChunkTypeBytes) == 0;
}

std::optional<Header> grayHeader(const Chunk& chunk) {
  if (!isType(chunk, png::kHeaderType) || chunk.length != png::kHeaderBytes) return std::nullopt;
  const std::uint8_t* data = chunk.data;
  Header header{png::bigEndian32(data + png::kWidthOffset),
                png::bigEndian32(data + png::kHeightOffset)};
  const bool gray = data[png::kBitDepthOffset] == png::kBitDepth8 &&
                    data[png::kColorTypeOffset] == png::kColorTypeGray &&
                    data[png::kCompressionOffset] == png::kCompressionDeflate &&
                    data[png::kFilterMethodOffset] == png::kFilterMethodAdaptive &&
                    data[png::kInterlaceOffset] == png::kInterlaceNone;
  if (!gray || header.width == 0 || header.height == 0) return std::nullopt;
  return header;
}

// Inflates the image data chunks from `at` on until `raw` is full.
bool inflateInto(const std::vector<std::uint8_t>& file, std::size_t at,
                 std::vector<std::uint8_t>* raw) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  stream.next_out = raw->data();
  stream.avail_out = static_cast<uInt>(raw->size());
  bool filled = false;
  for (std::optional<Chunk> chunk = chunkAt(file, at); chunk && !filled;
       at += png::kChunkFrameBytes + chunk->length, chunk = chunkAt(file, at)) {
    if (isType(*chunk, png::kEndType)) break;
    if (!isType(*chunk, png::kDataType)) continue;
    stream.next_in = const_cast<Bytef*>(chunk->data);
    stream.avail_in = chunk->length;
    const int status = inflate(&stream, Z_NO_FLUSH);
    filled = stream.avail_out == 0;
    // An empty chunk gives no progress, which is no damage: the next one
    // goes on.
    const bool goesOn = status == Z_OK || (status == Z_BUF_ERROR && chunk->length == 0);
    if (!goesOn && !(status == Z_STREAM_END && filled)) break;
  }
  inflateEnd(&stream);
  return filled;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> byteRecordHead(const std::vector<std::uint8_t>& file,
                                                        std::size_t count) {
  if (file.size() < png::kSignatureBytes ||
      std::memcmp(file.data(), png::kSignature, png::kSignatureBytes) != 0) {
    return std::nullopt;
  }
  const std::optional<Chunk> first = chunkAt(file, png::kSignatureBytes);
  const std::optional<Header> header = first ? grayHeader(*first) : std::nullopt;
  if (!header) return std::nullopt;
  // No bytes asked for need no row, and no row of a width the file may only
  // declare: its zero row above the first would be allocated at that width.
  if (count == 0) return std::vector<std::uint8_t>();
  const std::size_t width = header->width;
  const std::size_t rows = (count + width - 1) / width;
  if (rows > header->height || rows > file.size() * kMaxInflation / (width + 1)) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> raw(rows * (width + 1));
  if (!raw.empty() &&
      !inflateInto(file, png::kSignatureBytes + png::kChunkFrameBytes + first->length, &raw)) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> pixels(rows * width);
  const std::vector<std::uint8_t> zeros(width);
  for (std::size_t y = 0; y < rows; ++y) {
    std::uint8_t* row = pixels.data() + y * width;
    const std::uint8_t* filtered = raw.data() + y * (width + 1);
    const std::uint8_t* above = y == 0 ? zeros.data() : row - width;
    if (!unfilterRow(filtered[0], filtered + 1, above, row, width)) return std::nullopt;
  }
  pixels.resize(count);
  return pixels;
}

}  // namespace pcb::tool
