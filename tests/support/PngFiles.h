#pragma once

// Builds and takes apart PNG files at the chunk level, for tests and fuzz
// targets of the gray PNG decoder: split or join the image data, add chunks,
// change header fields, and write rows with a chosen filter type, every CRC
// recomputed so that only the intended fault remains.

#include <cstdint>
#include <functional>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

namespace pcbtest {

using PngBytes = std::vector<std::uint8_t>;

struct PngChunk {
  std::string type;  // four characters
  PngBytes data;
};

// The chunks after the signature, in file order. Bytes that do not form a
// whole chunk end the list.
std::vector<PngChunk> pngChunks(const PngBytes& file);

// Signature and chunks, each chunk's CRC computed afresh.
PngBytes pngFile(const std::vector<PngChunk>& chunks);

// The same bytes with the CRC of every whole chunk made valid.
PngBytes withValidCrcs(const PngBytes& file);

// The data of every IDAT chunk, back to back: the zlib stream.
PngBytes joinedImageData(const std::vector<PngChunk>& chunks);

// The chunks with all IDAT chunks replaced, at the place of the first, by
// IDAT chunks cut from `stream` at the given sizes (the rest in one last
// chunk).
std::vector<PngChunk> withImageData(const std::vector<PngChunk>& chunks, const PngBytes& stream,
                                    const std::vector<std::size_t>& pieceSizes);

// An 8-bit gray PNG of `pixels` (CV_8UC1) whose row r is filtered with
// filterOfRow(r) (0 to 4, or any byte to test a bad one), deflated by libdeflate
// at `level` (0 to 12) and stored in IDAT chunks of at most `idatBytes`.
PngBytes filteredGrayPng(const cv::Mat& pixels, const std::function<std::uint8_t(int)>& filterOfRow,
                         int level = 6, std::size_t idatBytes = 8192);

// cv::imencode to PNG with the given compression level and strategy.
PngBytes encodedPng(const cv::Mat& image, int level, int strategy);

// OpenCV's own grayscale reading of the bytes, the reference the fast path is
// held to; empty when OpenCV refuses them.
cv::Mat openCvGrayDecode(const PngBytes& file);

// A PNG signature and header chunk declaring `width` x `height` 8-bit gray
// pixels and nothing after it (its CRC left zero): a file of a few bytes that
// declares as much as a header can.
std::string pngHeaderOnly(std::uint32_t width, std::uint32_t height);

}  // namespace pcbtest
