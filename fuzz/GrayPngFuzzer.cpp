// The exact gray PNG path against OpenCV: whenever the fast path takes a
// file, OpenCV must take it too and give the same pixels. Every input is
// tried as it is, with its chunk CRCs made valid, and with its zlib checksum
// made valid as well, so that mutations reach the inflate and the unfilter
// instead of stopping at a checksum.

#include <libdeflate.h>

#include <cstdio>
#include <cstdlib>
#include <opencv2/core.hpp>
#include <vector>

#include "FuzzTarget.h"
#include "reference/GrayPngDecoder.h"
#include "support/PngFiles.h"

namespace {

using pcbtest::PngBytes;

// Inputs declaring more would only spend the fuzzer's time on allocation.
constexpr std::size_t kMaxRepairedOutput = std::size_t{16} << 20;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "gray PNG fast path: %s\n", what);
  std::abort();
}

void compareWithOpenCv(const PngBytes& file) {
  cv::Mat fast;
  if (!pcb::decodeGrayPng(file.data(), file.size(), &fast)) return;
  const cv::Mat reference = pcbtest::openCvGrayDecode(file);
  if (reference.empty()) fail("took a file OpenCV refuses");
  if (fast.size() != reference.size() || fast.type() != reference.type())
    fail("size or type differ");
  if (!fast.isContinuous()) fail("pixels not continuous");
  if (cv::countNonZero(fast != reference) != 0) fail("pixels differ from OpenCV's");
}

std::size_t declaredFilteredBytes(const std::vector<pcbtest::PngChunk>& chunks) {
  if (chunks.empty() || chunks.front().type != "IHDR" || chunks.front().data.size() < 8) return 0;
  const auto& h = chunks.front().data;
  const std::size_t width =
      std::size_t{h[0]} << 24 | std::size_t{h[1]} << 16 | std::size_t{h[2]} << 8 | h[3];
  const std::size_t height =
      std::size_t{h[4]} << 24 | std::size_t{h[5]} << 16 | std::size_t{h[6]} << 8 | h[7];
  if (width == 0 || height == 0 || width >= kMaxRepairedOutput ||
      height > kMaxRepairedOutput / (width + 1)) {
    return 0;
  }
  return height * (width + 1);
}

// The file with its zlib stream cut after the deflate data and given the
// Adler-32 of what that data inflates to; empty when it does not inflate.
PngBytes withValidAdler(const PngBytes& file) {
  const std::vector<pcbtest::PngChunk> chunks = pcbtest::pngChunks(file);
  const std::size_t outputBytes = declaredFilteredBytes(chunks);
  PngBytes stream = pcbtest::joinedImageData(chunks);
  if (outputBytes == 0 || stream.size() < 2) return {};
  std::vector<std::uint8_t> output(outputBytes);
  libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
  if (decompressor == nullptr) return {};
  std::size_t consumed = 0;
  std::size_t produced = 0;
  const libdeflate_result result =
      libdeflate_deflate_decompress_ex(decompressor, stream.data() + 2, stream.size() - 2,
                                       output.data(), output.size(), &consumed, &produced);
  libdeflate_free_decompressor(decompressor);
  if (result != LIBDEFLATE_SUCCESS) return {};
  stream.resize(2 + consumed);
  const std::uint32_t adler = libdeflate_adler32(1, output.data(), produced);
  for (int shift = 24; shift >= 0; shift -= 8)
    stream.push_back(static_cast<std::uint8_t>(adler >> shift));
  return pcbtest::pngFile(pcbtest::withImageData(chunks, stream, {}));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const PngBytes file(data, data + size);
  compareWithOpenCv(file);
  const PngBytes repaired = pcbtest::withValidCrcs(file);
  compareWithOpenCv(repaired);
  compareWithOpenCv(withValidAdler(repaired));
  return 0;
}
