#include "reference/GrayPngDecoder.h"

#include <libdeflate.h>

// MSVC names no __SSE2__, but every x64 target has it: the stations' build
// takes the sixteen-byte Sub filter too.
#if defined(__SSE2__) || defined(_M_X64)
#define PCB_SSE2_SUB_FILTER 1
#include <emmintrin.h>
#endif

#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include "platform/MemoryAdvice.h"
#include "reference/PngLayout.h"

namespace pcb {

namespace {

std::uint8_t paeth(std::uint8_t left, std::uint8_t up, std::uint8_t upLeft) {
  const int toLeft = std::abs(int{up} - int{upLeft});
  const int toUp = std::abs(int{left} - int{upLeft});
  const int toUpLeft = std::abs(int{left} + int{up} - 2 * int{upLeft});
  if (toLeft <= toUp && toLeft <= toUpLeft) return left;
  return toUp <= toUpLeft ? up : upLeft;
}

// The Sub filter: each output byte is the sum, modulo 256, of its input
// byte and every one before it in the row. Sixteen bytes at a time, the sums
// within a block by four shifted adds and the carry of the blocks before as
// the last byte of the previous block, spread over all sixteen.
void unfilterSub(const std::uint8_t* in, std::uint8_t* out, std::size_t width) {
  std::size_t i = 0;
  std::uint8_t left = 0;
#if defined(PCB_SSE2_SUB_FILTER)
  __m128i carry = _mm_setzero_si128();
  for (; i + 16 <= width; i += 16) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    x = _mm_add_epi8(x, _mm_slli_si128(x, 1));
    x = _mm_add_epi8(x, _mm_slli_si128(x, 2));
    x = _mm_add_epi8(x, _mm_slli_si128(x, 4));
    x = _mm_add_epi8(x, _mm_slli_si128(x, 8));
    x = _mm_add_epi8(x, carry);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), x);
    const __m128i last = _mm_srli_si128(x, 15);
    const __m128i pair = _mm_unpacklo_epi8(last, last);
    carry = _mm_shuffle_epi32(_mm_shufflelo_epi16(pair, 0), 0);
  }
  left = static_cast<std::uint8_t>(_mm_cvtsi128_si32(carry));
#endif
  for (; i < width; ++i) left = out[i] = static_cast<std::uint8_t>(in[i] + left);
}

}  // namespace

bool unfilterRow(std::uint8_t filter, const std::uint8_t* in, const std::uint8_t* prior,
                 std::uint8_t* out, std::size_t width) {
  switch (static_cast<png::RowFilter>(filter)) {
    case png::RowFilter::None:
      std::memmove(out, in, width);
      return true;
    case png::RowFilter::Sub:
      unfilterSub(in, out, width);
      return true;
    case png::RowFilter::Up:
      for (std::size_t i = 0; i < width; ++i) out[i] = static_cast<std::uint8_t>(in[i] + prior[i]);
      return true;
    case png::RowFilter::Average: {
      std::uint8_t left = 0;
      for (std::size_t i = 0; i < width; ++i) {
        left = out[i] = static_cast<std::uint8_t>(in[i] + ((left + prior[i]) >> 1));
      }
      return true;
    }
    case png::RowFilter::Paeth: {
      std::uint8_t left = 0;
      std::uint8_t upLeft = 0;
      for (std::size_t i = 0; i < width; ++i) {
        left = out[i] = static_cast<std::uint8_t>(in[i] + paeth(left, prior[i], upLeft));
        upLeft = prior[i];
      }
      return true;
    }
  }
  return false;  // libpng fails the file on an unknown filter type
}

namespace {

// libpng's default user limits: a larger dimension fails its header check.
constexpr std::uint32_t kLibpngMaxDimension = 1000000;
// The image library's default size limits; each can be lowered in the
// environment, which only it reads.
constexpr std::uint64_t kOpenCvMaxDimension = std::uint64_t{1} << 20;
constexpr std::uint64_t kOpenCvMaxPixels = std::uint64_t{1} << 30;
constexpr const char* kOpenCvLimitVariables[] = {
    "OPENCV_IO_MAX_IMAGE_WIDTH", "OPENCV_IO_MAX_IMAGE_HEIGHT", "OPENCV_IO_MAX_IMAGE_PIXELS"};

struct Span {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};

struct GrayPngChunks {
  Span header;
  std::vector<Span> imageData;  // the IDAT chunks' data, in file order
};

bool isType(const std::uint8_t* type, const char* name) {
  return std::memcmp(type, name, png::kChunkTypeBytes) == 0;
}

// Walks the chunks from the signature to the end chunk. Only the three
// critical chunks of a plain gray image are accepted: any other chunk could
// make the image library read the pixels differently or not at all.
bool readChunks(const std::uint8_t* bytes, std::size_t size, GrayPngChunks* chunks) {
  if (size < png::kSignatureBytes ||
      std::memcmp(bytes, png::kSignature, png::kSignatureBytes) != 0) {
    return false;
  }
  std::size_t position = png::kSignatureBytes;
  for (;;) {
    if (size - position < png::kChunkFrameBytes) return false;
    const std::uint8_t* frame = bytes + position;
    const std::uint32_t length = png::bigEndian32(frame);
    if (length > png::kMaxChunkLength) return false;
    if (size - position - png::kChunkFrameBytes < length) return false;
    const std::uint8_t* type = frame + png::kChunkLengthBytes;
    const std::uint8_t* data = type + png::kChunkTypeBytes;
    const std::uint32_t crc = libdeflate_crc32(0, type, png::kChunkTypeBytes + length);
    if (crc != png::bigEndian32(data + length)) return false;
    position += png::kChunkFrameBytes + length;
    const bool first = chunks->header.data == nullptr;
    if (isType(type, png::kHeaderType) && first) {
      chunks->header = {data, length};
    } else if (isType(type, png::kDataType) && !first && length > 0) {
      chunks->imageData.push_back({data, length});
    } else if (isType(type, png::kEndType) && !first) {
      return length == 0 && !chunks->imageData.empty();
    } else {
      return false;
    }
  }
}

struct GrayPngHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

bool noOpenCvLimitsInEnvironment() {
  for (const char* name : kOpenCvLimitVariables) {
    if (std::getenv(name) != nullptr) return false;
  }
  return true;
}

bool withinDecoderLimits(const GrayPngHeader& header) {
  const std::uint64_t width = header.width;
  const std::uint64_t height = header.height;
  return width >= 1 && height >= 1 && width <= kLibpngMaxDimension &&
         height <= kLibpngMaxDimension && width <= kOpenCvMaxDimension &&
         height <= kOpenCvMaxDimension && width * height <= kOpenCvMaxPixels &&
         noOpenCvLimitsInEnvironment();
}

bool readHeader(Span chunk, GrayPngHeader* header) {
  if (chunk.size != png::kHeaderBytes) return false;
  const std::uint8_t* p = chunk.data;
  header->width = png::bigEndian32(p + png::kWidthOffset);
  header->height = png::bigEndian32(p + png::kHeightOffset);
  return p[png::kBitDepthOffset] == png::kBitDepth8 &&
         p[png::kColorTypeOffset] == png::kColorTypeGray &&
         p[png::kCompressionOffset] == png::kCompressionDeflate &&
         p[png::kFilterMethodOffset] == png::kFilterMethodAdaptive &&
         p[png::kInterlaceOffset] == png::kInterlaceNone && withinDecoderLimits(*header);
}

std::size_t filteredBytes(const GrayPngHeader& header) {
  return std::size_t{header.height} * (std::size_t{header.width} + 1);
}

// libpng flags an image data chunk longer than the compressed form of the
// image could need; such a file is left to it.
bool withinLibpngChunkLimit(const GrayPngChunks& chunks, const GrayPngHeader& header) {
  const std::size_t rowFactor = std::size_t{header.width} + 1;
  const std::size_t cappedFactor = rowFactor > 32566 ? 32566 : rowFactor;
  std::size_t limit = filteredBytes(header);
  limit += 6 + 5 * (limit / cappedFactor + 1);
  for (const Span& chunk : chunks.imageData) {
    if (chunk.size > limit) return false;
  }
  return true;
}

std::size_t imageDataBytes(const GrayPngChunks& chunks) {
  std::size_t total = 0;
  for (const Span& chunk : chunks.imageData) total += chunk.size;
  return total;
}

// The zlib stream as one piece: the single chunk's data itself, or the
// chunks' data copied back to back into `room` when it is large enough,
// else into `joined`.
Span joinImageData(const GrayPngChunks& chunks, Span room, std::vector<std::uint8_t>* joined) {
  if (chunks.imageData.size() == 1) return chunks.imageData.front();
  const std::size_t total = imageDataBytes(chunks);
  std::uint8_t* out = const_cast<std::uint8_t*>(room.data);
  if (total > room.size) {
    joined->resize(total);
    out = joined->data();
  }
  const Span stream{out, total};
  for (const Span& chunk : chunks.imageData) {
    std::memcpy(out, chunk.data, chunk.size);
    out += chunk.size;
  }
  return stream;
}

// zlib (what libpng inflates with) refuses a distance beyond the declared
// window, libdeflate does not look: only a window that covers every
// possible distance makes both agree.
bool windowCoversEveryDistance(Span stream, std::size_t outputBytes) {
  if (stream.size < png::kZlibHeaderBytes) return false;
  const unsigned cmf = stream.data[0];
  const unsigned flg = stream.data[1];
  const unsigned windowCode = cmf >> 4;
  if ((cmf & 0x0F) != png::kZlibMethodDeflate || windowCode > png::kZlibMaxWindowCode) {
    return false;
  }
  if ((cmf * 256 + flg) % png::kZlibHeaderCheckDivisor != 0) return false;
  if ((flg & png::kZlibPresetDictionaryFlag) != 0) return false;
  const std::size_t window = std::size_t{1} << (windowCode + png::kZlibWindowCodeBase);
  return windowCode == png::kZlibMaxWindowCode || window >= outputBytes;
}

struct DecompressorDeleter {
  void operator()(libdeflate_decompressor* decompressor) const {
    libdeflate_free_decompressor(decompressor);
  }
};

// True when the stream inflates to exactly `outputBytes` bytes and ends
// exactly at the end of the image data, its Adler-32 valid.
bool inflateExactly(Span stream, std::uint8_t* output, std::size_t outputBytes) {
  std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(
      libdeflate_alloc_decompressor());
  if (!decompressor) return false;
  std::size_t consumed = 0;
  const libdeflate_result result = libdeflate_zlib_decompress_ex(
      decompressor.get(), stream.data, stream.size, output, outputBytes, &consumed, nullptr);
  return result == LIBDEFLATE_SUCCESS && consumed == stream.size;
}

// Unfilters the rows in place: filtered row r (its filter byte, then its
// pixels) starts at r * (width + 1) of `storage`, its pixels go to r * width,
// so the pixels end up back to back at the start.
bool unfilterRowsInPlace(std::uint8_t* storage, const GrayPngHeader& header) {
  const std::size_t width = header.width;
  const std::vector<std::uint8_t> zeros(width, 0);
  const std::uint8_t* prior = zeros.data();
  for (std::size_t row = 0; row < header.height; ++row) {
    const std::uint8_t* in = storage + row * (width + 1);
    std::uint8_t* out = storage + row * width;
    if (!unfilterRow(in[0], in + 1, prior, out, width)) return false;
    prior = out;
  }
  return true;
}

// Storage from this size on is asked for large pages before it is written:
// a panel image or a large window file is tens of MB of fresh pages, each
// 4 KiB of them a page fault of its own otherwise. Smaller storage may lie
// in the heap among other blocks and is left alone.
constexpr std::size_t kLargePageStorageBytes = std::size_t{8} << 20;

void adviseLargeStorage(const cv::Mat& storage) {
  const std::size_t bytes = storage.total();
  if (bytes >= kLargePageStorageBytes) platform::adviseLargePages(storage.data, bytes);
}

bool decodeChecked(const std::uint8_t* bytes, std::size_t size, cv::Mat* image) {
  GrayPngChunks chunks;
  GrayPngHeader header;
  if (!readChunks(bytes, size, &chunks) || !readHeader(chunks.header, &header)) return false;
  if (!withinLibpngChunkLimit(chunks, header)) return false;
  const std::size_t outputBytes = filteredBytes(header);
  // The filtered rows are inflated into the image's own storage, one byte
  // longer than its pixels per row, and unfiltered there: no second buffer
  // of the image's size is written and faulted in. A stream of several
  // chunks is joined behind the rows in the same storage, which the system
  // takes back whole with the image, rather than in a heap block that a
  // long-running process keeps; in a heap block only when the sum would not
  // fit in an int (the header limits keep the rows alone within one).
  const std::size_t streamBytes = chunks.imageData.size() > 1 ? imageDataBytes(chunks) : 0;
  const bool joinBehind = streamBytes <= static_cast<std::size_t>(INT_MAX) - outputBytes;
  const std::size_t roomBytes = joinBehind ? streamBytes : 0;
  cv::Mat storage(1, static_cast<int>(outputBytes + roomBytes), CV_8UC1);
  adviseLargeStorage(storage);
  std::vector<std::uint8_t> joined;
  const Span stream = joinImageData(chunks, {storage.data + outputBytes, roomBytes}, &joined);
  if (!windowCoversEveryDistance(stream, outputBytes)) return false;
  if (!inflateExactly(stream, storage.data, outputBytes)) return false;
  if (!unfilterRowsInPlace(storage.data, header)) return false;
  const int pixels = static_cast<int>(std::size_t{header.width} * header.height);
  *image = storage.colRange(0, pixels).reshape(1, static_cast<int>(header.height));
  return true;
}

}  // namespace

bool decodeGrayPng(const std::uint8_t* bytes, std::size_t size, cv::Mat* image) {
  try {
    return decodeChecked(bytes, size, image);
  } catch (const std::exception&) {
    return false;  // out of memory: the image library may still manage, or say why not
  }
}

}  // namespace pcb
