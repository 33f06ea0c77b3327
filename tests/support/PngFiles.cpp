/*
 * Takes PNG files apart and puts them together at chunk level, so that tests can shape details an
 * ordinary encoder decides for itself. pngChunks and pngFile convert between bytes and chunks;
 * joinedImageData and withImageData take out the compressed stream and put it back in other
 * pieces. filteredGrayPng builds a whole file from pixels by filtering, compressing, splitting and
 * framing. encodedPng and openCvGrayDecode go through OpenCV instead.
 */
#include "support/PngFiles.h"

#include <libdeflate.h>

#include <cstdlib>
#include <memory>
#include <opencv2/imgcodecs.hpp>
#include <stdexcept>

namespace pcbtest {

namespace {

constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Bytes a chunk takes besides its data: 4 for the length, 4 for the type and 4 for the CRC.
constexpr std::size_t kFrame = 12;

// Each byte is widened before the shift, because a plain byte would become a signed int and a high
// one would not fit when moved up by 24.
std::uint32_t bigEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
         std::uint32_t{p[3]};
}

void appendBigEndian32(PngBytes* out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out->push_back(static_cast<std::uint8_t>(value >> shift));
}

// The distances of a, b and c from a + b - c, simplified. With a = 10, b = 20, c = 12 they are 8,
// 2 and 6, so b is chosen. Ties go to a, then b; a decoder depends on that order.
std::uint8_t paeth(int a, int b, int c) {
  const int pa = std::abs(b - c);
  const int pb = std::abs(a - c);
  const int pc = std::abs(a + b - 2 * c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

std::uint8_t predictor(std::uint8_t filter, int left, int up, int upLeft) {
  switch (filter) {
    case 1:
      return static_cast<std::uint8_t>(left);
    case 2:
      return static_cast<std::uint8_t>(up);
    case 3:
      // The sum is formed in int, so 200 and 100 give 150 and no carry is lost.
      return static_cast<std::uint8_t>((left + up) / 2);
    case 4:
      return paeth(left, up, upLeft);
    default:
      // Covers filter 0 and any number PNG does not define. The pixels then stay as they are,
      // while the caller's number is still written in front of the row.
      return 0;
  }
}

// Expects one byte per pixel and gives rows * (cols + 1) bytes, as each row starts with its filter
// number.
PngBytes filteredRows(const cv::Mat& pixels, const std::function<std::uint8_t(int)>& filterOfRow) {
  PngBytes out;
  for (int r = 0; r < pixels.rows; ++r) {
    const std::uint8_t filter = filterOfRow(r);
    out.push_back(filter);
    const std::uint8_t* row = pixels.ptr<std::uint8_t>(r);
    const std::uint8_t* prior = r > 0 ? pixels.ptr<std::uint8_t>(r - 1) : nullptr;
    for (int x = 0; x < pixels.cols; ++x) {
      // Neighbours outside the image count as 0. They are read from the original pixels, not from
      // filtered output, since a decoder has the restored values at this point.
      const int left = x > 0 ? row[x - 1] : 0;
      const int up = prior ? prior[x] : 0;
      const int upLeft = prior && x > 0 ? prior[x - 1] : 0;
      // The difference wraps modulo 256: pixel 5 with prediction 10 is stored as 251, and adding
      // 10 gives 5 again.
      out.push_back(static_cast<std::uint8_t>(row[x] - predictor(filter, left, up, upLeft)));
    }
  }
  return out;
}

PngBytes zlibCompressed(const PngBytes& data, int level) {
  std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> compressor(
      libdeflate_alloc_compressor(level), libdeflate_free_compressor);
  if (!compressor) throw std::runtime_error("no libdeflate compressor");
  PngBytes out(libdeflate_zlib_compress_bound(compressor.get(), data.size()));
  const std::size_t size =
      libdeflate_zlib_compress(compressor.get(), data.data(), data.size(), out.data(), out.size());
  // libdeflate reports output that does not fit as size 0. The buffer has the worst-case size, and
  // is cut to the real one below.
  if (size == 0) throw std::runtime_error("libdeflate compression failed");
  out.resize(size);
  return out;
}

PngBytes grayHeader(const cv::Mat& pixels) {
  PngBytes header;
  appendBigEndian32(&header, static_cast<std::uint32_t>(pixels.cols));
  appendBigEndian32(&header, static_cast<std::uint32_t>(pixels.rows));
  // Bit depth 8, colour type 0 for gray, then the standard compression and filter methods and no
  // interlacing.
  for (std::uint8_t field : {8, 0, 0, 0, 0}) header.push_back(field);
  return header;
}

}  // namespace

// Skips the signature without comparing it, and stops quietly at the first chunk that does not
// fit, keeping those before it.
std::vector<PngChunk> pngChunks(const PngBytes& file) {
  std::vector<PngChunk> chunks;
  std::size_t position = sizeof kSignature;
  while (position + kFrame <= file.size()) {
    const std::uint32_t length = bigEndian32(file.data() + position);
    // Subtracts from the size instead of adding to the length, so a huge length cannot overflow.
    // The loop condition keeps the difference from going below zero.
    if (length > file.size() - position - kFrame) break;
    const auto* type = reinterpret_cast<const char*>(file.data() + position + 4);
    const auto data = file.begin() + static_cast<std::ptrdiff_t>(position + 8);
    chunks.push_back({std::string(type, 4), PngBytes(data, data + length)});
    position += kFrame + length;
  }
  return chunks;
}

PngBytes pngFile(const std::vector<PngChunk>& chunks) {
  PngBytes out(std::begin(kSignature), std::end(kSignature));
  for (const PngChunk& chunk : chunks) {
    appendBigEndian32(&out, static_cast<std::uint32_t>(chunk.data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), chunk.type.begin(), chunk.type.end());
    out.insert(out.end(), chunk.data.begin(), chunk.data.end());
    // The CRC covers type and data but not the length, hence the start at `typeAt`.
    appendBigEndian32(&out, libdeflate_crc32(0, out.data() + typeAt, out.size() - typeAt));
  }
  return out;
}

// Recomputes the CRCs in place and trusts the lengths as found, so a file with altered chunk data
// can get past a decoder's CRC check to the data itself.
PngBytes withValidCrcs(const PngBytes& file) {
  PngBytes out = file;
  std::size_t position = sizeof kSignature;
  while (position + kFrame <= out.size()) {
    const std::uint32_t length = bigEndian32(out.data() + position);
    if (length > out.size() - position - kFrame) break;
    const std::uint32_t crc = libdeflate_crc32(0, out.data() + position + 4, length + 4);
    for (int i = 0; i < 4; ++i) {
      out[position + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    }
    position += kFrame + length;
  }
  return out;
}

PngBytes joinedImageData(const std::vector<PngChunk>& chunks) {
  PngBytes stream;
  for (const PngChunk& chunk : chunks) {
    if (chunk.type == "IDAT") stream.insert(stream.end(), chunk.data.begin(), chunk.data.end());
  }
  return stream;
}

// The new stream goes where the first IDAT stood and the later ones are dropped. Without any IDAT
// in `chunks` the stream is not placed at all.
std::vector<PngChunk> withImageData(const std::vector<PngChunk>& chunks, const PngBytes& stream,
                                    const std::vector<std::size_t>& pieceSizes) {
  std::vector<PngChunk> out;
  bool placed = false;
  for (const PngChunk& chunk : chunks) {
    if (chunk.type != "IDAT") {
      out.push_back(chunk);
      continue;
    }
    if (placed) continue;
    placed = true;
    std::size_t position = 0;
    for (std::size_t size : pieceSizes) {
      // Sizes beyond the stream's end are cut, so late pieces may be empty. Ten bytes with sizes
      // 4, 0 and 3 give chunks of 4, 0 and 3, and the closing chunk takes the last 3.
      const std::size_t end = std::min(stream.size(), position + size);
      out.push_back({"IDAT", PngBytes(stream.begin() + static_cast<std::ptrdiff_t>(position),
                                      stream.begin() + static_cast<std::ptrdiff_t>(end))});
      position = end;
    }
    out.push_back(
        {"IDAT", PngBytes(stream.begin() + static_cast<std::ptrdiff_t>(position), stream.end())});
  }
  return out;
}

PngBytes filteredGrayPng(const cv::Mat& pixels, const std::function<std::uint8_t(int)>& filterOfRow,
                         int level, std::size_t idatBytes) {
  const PngBytes stream = zlibCompressed(filteredRows(pixels, filterOfRow), level);
  std::vector<PngChunk> chunks{{"IHDR", grayHeader(pixels)}};
  // `idatBytes` must be above zero, as the loop advances by it. A stream of 10 bytes with 4 per
  // chunk gives 4, 4 and 2.
  for (std::size_t position = 0; position < stream.size(); position += idatBytes) {
    const std::size_t end = std::min(stream.size(), position + idatBytes);
    chunks.push_back({"IDAT", PngBytes(stream.begin() + static_cast<std::ptrdiff_t>(position),
                                       stream.begin() + static_cast<std::ptrdiff_t>(end))});
  }
  chunks.push_back({"IEND", {}});
  return pngFile(chunks);
}

PngBytes encodedPng(const cv::Mat& image, int level, int strategy) {
  PngBytes out;
  const std::vector<int> params{cv::IMWRITE_PNG_COMPRESSION, level, cv::IMWRITE_PNG_STRATEGY,
                                strategy};
  if (!cv::imencode(".png", image, out, params)) throw std::runtime_error("imencode failed");
  return out;
}

// Turns a thrown cv::Exception into the empty image that imdecode returns for data it cannot read,
// so callers have one sign of failure to test.
cv::Mat openCvGrayDecode(const PngBytes& file) {
  if (file.empty()) return cv::Mat();
  try {
    return cv::imdecode(file, cv::IMREAD_GRAYSCALE);
  } catch (const cv::Exception&) {
    return cv::Mat();
  }
}

std::string pngHeaderOnly(std::uint32_t width, std::uint32_t height) {
  // The explicit lengths here and below are needed because the literals hold zero bytes, at which
  // a plain C string would end.
  std::string bytes("\x89PNG\r\n\x1a\n", 8);
  bytes += std::string("\0\0\0\x0dIHDR", 8);
  for (std::uint32_t value : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>(value >> shift));
  }
  // Nine bytes: depth 8, four zero fields, and four zeros in the place of the CRC, which is not
  // computed.
  return bytes + std::string("\x08\0\0\0\0\0\0\0\0", 9);
}

}  // namespace pcbtest
