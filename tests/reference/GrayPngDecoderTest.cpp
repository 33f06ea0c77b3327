/*
 * Holds a fast decoder for plain 8-bit gray PNG files to OpenCV's results. Files are encoded in
 * memory, decoded by both, and compared pixel by pixel. A second group damages or varies a small
 * valid file and expects the fast decoder to decline it without touching the output. The last test
 * runs both groups through the complete decode step, where declining must not be visible in the
 * result.
 */
#include <gtest/gtest.h>

#include <functional>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "reference/GrayPngDecoder.h"
#include "reference/ImageFile.h"
#include "support/PngFiles.h"
#include "support/TempFolder.h"

namespace pcb {
namespace {

using pcbtest::PngBytes;
using pcbtest::PngChunk;

// Size and type are compared first, because the elementwise comparison needs matrices of the same
// shape. Two empty images count as equal.
bool samePixels(const cv::Mat& a, const cv::Mat& b) {
  if (a.size() != b.size() || a.type() != b.type()) return false;
  return a.empty() || cv::countNonZero(a != b) == 0;
}

// Decodes with the fast path; when it takes the file, its pixels must be
// exactly OpenCV's and OpenCV must accept the file too. Returns whether the
// fast path took it.
bool handledLikeOpenCv(const PngBytes& file) {
  cv::Mat fast;
  // A refusal has to leave the output empty. It is reported as false and not as a failure, because
  // whether a refusal is right depends on the caller's file.
  if (!decodeGrayPng(file.data(), file.size(), &fast)) {
    EXPECT_TRUE(fast.empty());
    return false;
  }
  const cv::Mat reference = pcbtest::openCvGrayDecode(file);
  EXPECT_FALSE(reference.empty()) << "the fast path took a file OpenCV refuses";
  EXPECT_EQ(fast.type(), CV_8UC1);
  // Rows must follow each other without padding.
  EXPECT_TRUE(fast.isContinuous());
  EXPECT_TRUE(samePixels(fast, reference)) << "pixels differ from OpenCV's";
  return true;
}

// Noise with a fixed seed, the same in every run. The upper bound is exclusive, so values run from
// 0 to 255.
cv::Mat randomImage(int width, int height, unsigned seed) {
  cv::Mat image(height, width, CV_8UC1);
  cv::RNG rng(seed);
  rng.fill(image, cv::RNG::UNIFORM, 0, 256);
  return image;
}

// Smooth ramps, flat runs and edges: what the filters and the matcher of a
// compressor treat differently from noise.
cv::Mat structuredImage(int width, int height) {
  cv::Mat image(height, width, CV_8UC1);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Picks one of three patterns by cell, cells being 7 wide and 5 high. At x = 7, y = 0 the
      // band is 1, which gives the flat value 200; at x = 0, y = 5 it is 1 as well, and at x = 14,
      // y = 0 it is 2.
      const int band = (x / 7 + y / 5) % 3;
      const int value = band == 0 ? (x + 2 * y) : band == 1 ? 200 : ((x * y) >> 3);
      // Values above 255 wrap on purpose of the cast: 300 is stored as 44, which puts sharp edges
      // into the ramps.
      image.at<std::uint8_t>(y, x) = static_cast<std::uint8_t>(value);
    }
  }
  return image;
}

struct SizeCase {
  const char* name;
  int width;
  int height;
};

// 1x1, odd widths, a row longer than 64 KiB, and images whose zlib stream
// spans many IDAT chunks.
const SizeCase kSizes[] = {
    {"1x1", 1, 1},     {"3x1", 3, 1},     {"1x9", 1, 9},         {"7x5", 7, 5},
    {"33x17", 33, 17}, {"255x3", 255, 3}, {"65601x2", 65601, 2}, {"517x301", 517, 301},
};

// With eight sizes, two contents and ten levels these five strategies make 800 files.
const int kStrategies[] = {cv::IMWRITE_PNG_STRATEGY_DEFAULT, cv::IMWRITE_PNG_STRATEGY_FILTERED,
                           cv::IMWRITE_PNG_STRATEGY_HUFFMAN_ONLY, cv::IMWRITE_PNG_STRATEGY_RLE,
                           cv::IMWRITE_PNG_STRATEGY_FIXED};

TEST(GrayPngDecoderTest, EveryImwriteLevelStrategyAndSizeDecodesExactlyAsOpenCv) {
  for (const SizeCase& size : kSizes) {
    const cv::Mat contents[] = {randomImage(size.width, size.height, 11),
                                structuredImage(size.width, size.height)};
    for (const cv::Mat& content : contents) {
      for (int level = 0; level <= 9; ++level) {
        for (int strategy : kStrategies) {
          SCOPED_TRACE(std::string(size.name) + " level " + std::to_string(level) + " strategy " +
                       std::to_string(strategy));
          const PngBytes file = pcbtest::encodedPng(content, level, strategy);
          // False means the fast path declined. For a file written by OpenCV's encoder that counts
          // as a failure here, even though the decode step would still succeed.
          ASSERT_TRUE(handledLikeOpenCv(file));
        }
      }
    }
  }
}

TEST(GrayPngDecoderTest, LargeImagesSpanManyImageDataChunks) {
  const PngBytes file =
      pcbtest::encodedPng(randomImage(517, 301, 5), 6, cv::IMWRITE_PNG_STRATEGY_DEFAULT);
  int imageDataChunks = 0;
  // The comparison adds 1 for each match.
  for (const PngChunk& chunk : pcbtest::pngChunks(file)) imageDataChunks += chunk.type == "IDAT";
  // Noise barely compresses, so the 517 x 301 pixels leave about 155 KB of stream. This confirms
  // that the encoder really splits it, which the decoding check relies on.
  EXPECT_GT(imageDataChunks, 2);
  EXPECT_TRUE(handledLikeOpenCv(file));
}

TEST(GrayPngDecoderTest, EveryFilterTypeUnfiltersExactly) {
  struct FilterCase {
    const char* name;
    // Gives the filter type byte for a row number.
    std::function<std::uint8_t(int)> filterOfRow;
  };
  // The numbers 0 to 4 are PNG's five filter types. The two cycling cases mix them, so a row is
  // also predicted from one that used another filter. The backwards one starts with type 4 on row
  // 0, where there is no row above and zeros take its place.
  const FilterCase cases[] = {
      {"none", [](int) { return std::uint8_t{0}; }},
      {"sub", [](int) { return std::uint8_t{1}; }},
      {"up", [](int) { return std::uint8_t{2}; }},
      {"average", [](int) { return std::uint8_t{3}; }},
      {"paeth", [](int) { return std::uint8_t{4}; }},
      {"cycling", [](int row) { return static_cast<std::uint8_t>(row % 5); }},
      {"cycling backwards", [](int row) { return static_cast<std::uint8_t>(4 - row % 5); }},
  };
  for (const FilterCase& filter : cases) {
    // Widths on either side of whole blocks of sixteen, and images wider
    // than tall and taller than wide: the rows are unfiltered in place.
    for (const SizeCase& size :
         {SizeCase{"1x1", 1, 1}, SizeCase{"2x7", 2, 7}, SizeCase{"15x40", 15, 40},
          SizeCase{"16x3", 16, 3}, SizeCase{"17x33", 17, 33}, SizeCase{"31x23", 31, 23},
          SizeCase{"48x2", 48, 2}, SizeCase{"400x60", 400, 60}}) {
      const cv::Mat contents[] = {randomImage(size.width, size.height, 3),
                                  structuredImage(size.width, size.height)};
      for (const cv::Mat& content : contents) {
        for (int level : {0, 1, 6, 12}) {
          SCOPED_TRACE(std::string(filter.name) + " " + size.name + " level " +
                       std::to_string(level));
          const PngBytes file = pcbtest::filteredGrayPng(content, filter.filterOfRow, level);
          cv::Mat fast;
          ASSERT_TRUE(decodeGrayPng(file.data(), file.size(), &fast));
          // Compared with the pixels that went in, and after that with OpenCV's decoding, so an
          // error has to get past two separate references.
          EXPECT_TRUE(samePixels(fast, content));
          EXPECT_TRUE(handledLikeOpenCv(file));
        }
      }
    }
  }
}

TEST(GrayPngDecoderTest, FilesWrittenByImwriteDecodeAsImreadReadsThem) {
  pcbtest::TempFolder folder;
  const std::string path = folder.file("panel.png");
  const cv::Mat image = structuredImage(1203, 77);
  ASSERT_TRUE(cv::imwrite(path, image));
  // Encoded separately from the file on disk. PNG is lossless, so the pixels must agree even if
  // the two encodings differ in their bytes.
  const PngBytes file = pcbtest::encodedPng(image, 1, cv::IMWRITE_PNG_STRATEGY_DEFAULT);
  cv::Mat fast;
  ASSERT_TRUE(decodeGrayPng(file.data(), file.size(), &fast));
  EXPECT_TRUE(samePixels(fast, cv::imread(path, cv::IMREAD_GRAYSCALE)));
}

// ---- what the fast path leaves to OpenCV

PngBytes smallFile() {
  return pcbtest::encodedPng(structuredImage(13, 7), 6, cv::IMWRITE_PNG_STRATEGY_DEFAULT);
}

// Changes one byte of the first chunk's data, the image header. Offsets count from there: width at
// 0, height at 4, bit depth at 8, colour type at 9, compression at 10, filter at 11 and
// interlacing at 12. The list is taken by value, so the caller's chunks stay as they were.
std::vector<PngChunk> withHeaderByte(std::vector<PngChunk> chunks, std::size_t offset,
                                     std::uint8_t value) {
  chunks.front().data[offset] = value;
  return chunks;
}

// Inserts before the first chunk of the named type and returns the list unchanged if there is
// none.
std::vector<PngChunk> withChunkBefore(std::vector<PngChunk> chunks, const char* before,
                                      PngChunk chunk) {
  for (auto it = chunks.begin(); it != chunks.end(); ++it) {
    if (it->type == before) {
      chunks.insert(it, std::move(chunk));
      // Has to leave the loop here, since the insertion invalidates the iterators.
      break;
    }
  }
  return chunks;
}

// Joins the image data into one zlib stream, lets the caller alter it, and builds a file around
// the result. The damage then lies inside the stream and not in the chunks that carry it.
PngBytes withStream(const PngBytes& file, const std::function<void(PngBytes*)>& change) {
  const std::vector<PngChunk> chunks = pcbtest::pngChunks(file);
  PngBytes stream = pcbtest::joinedImageData(chunks);
  change(&stream);
  return pcbtest::pngFile(pcbtest::withImageData(chunks, stream, {}));
}

PngBytes withBigEndianAt(PngBytes bytes, std::size_t offset, std::uint32_t value) {
  // The highest byte goes first: 1000001 is written as 00 0F 42 41.
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
  return bytes;
}

// The zlib header with a smaller declared window, its check bits fixed.
void declareWindowCode(PngBytes* stream, unsigned code) {
  (*stream)[0] = static_cast<std::uint8_t>(code << 4 | 8);
  // Keeps the upper three bits and clears the five check bits, which depend on the first byte just
  // changed.
  unsigned flg = (*stream)[1] & 0xE0;
  // The two header bytes, read as one number, must be a multiple of 31. With code 0 and upper bits
  // 0x80 that number is 2176, which leaves 6, so 25 is added and 2201 = 31 * 71.
  flg += 31 - ((*stream)[0] * 256 + flg) % 31;
  (*stream)[1] = static_cast<std::uint8_t>(flg == 0xE0 + 31 ? flg - 31 : flg);
}

struct RefusedCase {
  const char* name;
  PngBytes file;
};

// Builds the files the fast path must decline. Some are damaged; others are valid PNGs of another
// kind or carry extra chunks that may affect decoding. Most differ from a good file in one
// respect, so that a single missing check shows up under its own name.
std::vector<RefusedCase> refusedCases() {
  const PngBytes small = smallFile();
  const std::vector<PngChunk> chunks = pcbtest::pngChunks(small);
  // Large enough for the window case: 300 rows of 301 bytes make 90300, while window code 0
  // declares only 256 bytes.
  const PngBytes large =
      pcbtest::encodedPng(randomImage(300, 300, 9), 6, cv::IMWRITE_PNG_STRATEGY_DEFAULT);
  PngBytes trns = pcbtest::pngFile(withChunkBefore(chunks, "IDAT", {"tRNS", {0, 3}}));
  // Colour type 3 needs a palette, so one with 256 entries of three bytes is put before the image
  // data.
  PngBytes palette = pcbtest::pngFile(
      withChunkBefore(withHeaderByte(chunks, 9, 3), "IDAT", {"PLTE", PngBytes(256 * 3, 7)}));
  std::vector<RefusedCase> cases = {
      {"not a png", {1, 2, 3}},
      {"empty", {}},
      {"crc of the header flipped",
       [&] {
         PngBytes f = small;
         // The header's checksum starts at byte 29, after 8 bytes of signature, 4 of length, 4 of
         // type and 13 of data.
         f[29] ^= 1;
         return f;
       }()},
      {"crc of the end chunk flipped",
       [&] {
         PngBytes f = small;
         // The file ends with the end chunk's checksum, so this is its last byte.
         f.back() ^= 0x80;
         return f;
       }()},
      {"no end chunk", PngBytes(small.begin(), small.end() - 12)},
      {"interlaced", pcbtest::pngFile(withHeaderByte(chunks, 12, 1))},
      {"16-bit", pcbtest::encodedPng(cv::Mat(5, 5, CV_16UC1, cv::Scalar(40000)), 6, 0)},
      {"4-bit", pcbtest::pngFile(withHeaderByte(chunks, 8, 4))},
      {"colour", pcbtest::encodedPng(cv::Mat(5, 5, CV_8UC3, cv::Scalar(1, 2, 3)), 6, 0)},
      {"colour with alpha",
       pcbtest::encodedPng(cv::Mat(5, 5, CV_8UC4, cv::Scalar(1, 2, 3, 4)), 6, 0)},
      {"gray with alpha", pcbtest::pngFile(withHeaderByte(chunks, 9, 4))},
      {"palette", palette},
      {"transparency", trns},
      {"gamma", pcbtest::pngFile(withChunkBefore(chunks, "IDAT", {"gAMA", {0, 0, 0x3A, 0x98}}))},
      {"significant bits", pcbtest::pngFile(withChunkBefore(chunks, "IDAT", {"sBIT", {5}}))},
      {"srgb", pcbtest::pngFile(withChunkBefore(chunks, "IDAT", {"sRGB", {0}}))},
      {"text", pcbtest::pngFile(withChunkBefore(chunks, "IDAT", {"tEXt", {'a', 0, 'b'}}))},
      {"exif after the data", pcbtest::pngFile(withChunkBefore(chunks, "IEND", {"eXIf", {0}}))},
      {"second header", pcbtest::pngFile(withChunkBefore(chunks, "IDAT", chunks.front()))},
      {"end chunk with data", pcbtest::pngFile(withChunkBefore({chunks.begin(), chunks.end() - 1},
                                                               "IHDR", {"IEND", {0}}))},
      {"no image data", pcbtest::pngFile({chunks.front(), chunks.back()})},
      {"empty image data chunk", pcbtest::pngFile(withChunkBefore(chunks, "IEND", {"IDAT", {}}))},
      {"zero width", pcbtest::pngFile(withHeaderByte(withHeaderByte(chunks, 2, 0), 3, 0))},
      {"over libpng's height limit", pcbtest::withValidCrcs(withBigEndianAt(small, 20, 1000001))},
      {"unknown compression method", pcbtest::pngFile(withHeaderByte(chunks, 10, 1))},
      {"unknown filter method", pcbtest::pngFile(withHeaderByte(chunks, 11, 64))},
      {"bad row filter type",
       pcbtest::filteredGrayPng(
           structuredImage(9, 4),
           [](int row) { return static_cast<std::uint8_t>(row == 2 ? 5 : 1); })},
      {"extra bytes after the zlib stream", withStream(small,
                                                       [](PngBytes* s) {
                                                         // The pixels are complete by now; only the surplus
                                                         // behind the stream's checksum makes the file
                                                         // unusual.
                                                         s->push_back(0);
                                                         s->push_back(0);
                                                       })},
      {"zlib stream cut before its checksum",
       withStream(small, [](PngBytes* s) { s->resize(s->size() - 4); })},
      {"adler-32 flipped", withStream(small, [](PngBytes* s) { s->back() ^= 1; })},
      {"preset dictionary", withStream(small,
                                       [](PngBytes* s) {
                                         (*s)[1] = static_cast<std::uint8_t>((*s)[1] | 0x20);
                                         (*s)[1] = static_cast<std::uint8_t>(
                                             (*s)[1] - ((*s)[0] * 256 + (*s)[1]) % 31);
                                       })},
      {"window too small for the image",
       withStream(large, [](PngBytes* s) { declareWindowCode(s, 0); })},
      {"more rows declared than compressed", pcbtest::withValidCrcs(withBigEndianAt(small, 20, 8))},
      {"fewer rows declared than compressed",
       pcbtest::withValidCrcs(withBigEndianAt(small, 20, 6))},
  };
  return cases;
}

TEST(GrayPngDecoderTest, AnythingButAPlainIntactGrayFileIsLeftToOpenCv) {
  for (const RefusedCase& refused : refusedCases()) {
    SCOPED_TRACE(refused.name);
    // Filled with a known value so that a refusal which had already resized or overwritten the
    // output would be noticed. OpenCV's turn comes after a refusal, and the caller's image must
    // not be half decoded by then.
    cv::Mat untouched(2, 2, CV_8UC1, cv::Scalar(9));
    EXPECT_FALSE(decodeGrayPng(refused.file.data(), refused.file.size(), &untouched));
    EXPECT_EQ(untouched.rows, 2);
    EXPECT_EQ(untouched.at<std::uint8_t>(1, 1), 9);
  }
}

TEST(GrayPngDecoderTest, EveryTruncatedPrefixIsRefused) {
  const PngBytes file = smallFile();
  // Starts with no bytes at all. The cuts fall in the signature, in chunk headers, in the image
  // data and in the end chunk.
  for (std::size_t size = 0; size + 1 <= file.size() - 1; ++size) {
    SCOPED_TRACE(size);
    cv::Mat image;
    EXPECT_FALSE(decodeGrayPng(file.data(), size, &image));
  }
}

TEST(GrayPngDecoderTest, EverySingleByteFlipIsRefused) {
  const PngBytes file = smallFile();
  for (std::size_t at = 0; at < file.size(); ++at) {
    SCOPED_TRACE(at);
    PngBytes flipped = file;
    // Changes a single bit. In a chunk's type, data or checksum the CRC-32 reveals it; in the
    // signature or a length field it has to be caught by other checks.
    flipped[at] ^= 0x10;
    cv::Mat image;
    EXPECT_FALSE(decodeGrayPng(flipped.data(), flipped.size(), &image));
  }
}

TEST(GrayPngDecoderTest, ImageDataSplitAnywhereStillDecodesExactly) {
  const PngBytes file =
      pcbtest::encodedPng(randomImage(97, 41, 4), 9, cv::IMWRITE_PNG_STRATEGY_DEFAULT);
  const std::vector<PngChunk> chunks = pcbtest::pngChunks(file);
  const PngBytes stream = pcbtest::joinedImageData(chunks);
  // Chunk borders may fall anywhere in the stream. A first piece of 1 splits the two-byte zlib
  // header, size - 4 cuts right before the four-byte checksum and size - 1 inside it. The long
  // list makes pieces of one byte each.
  const std::vector<std::vector<std::size_t>> splits = {
      {},
      {1},
      {1, 1},
      {2, 1, 3},
      {stream.size() - 1},
      {stream.size() - 4},
      std::vector<std::size_t>(stream.size() - 1, 1),
      {7, 1000, 13}};
  for (const auto& pieces : splits) {
    SCOPED_TRACE(pieces.size());
    EXPECT_TRUE(
        handledLikeOpenCv(pcbtest::pngFile(pcbtest::withImageData(chunks, stream, pieces))));
  }
}

TEST(GrayPngDecoderTest, BytesAfterTheEndChunkAreIgnoredAsOpenCvDoes) {
  PngBytes file = smallFile();
  // These bytes form no chunk, so a decoder that went on after the end chunk would stumble over
  // them.
  file.insert(file.end(), {1, 2, 3, 4, 5});
  EXPECT_TRUE(handledLikeOpenCv(file));
}

TEST(GrayPngDecoderTest, ASmallImageMayDeclareAWindowJustCoveringIt) {
  // libpng declares the smallest window that covers a small image's data.
  const PngBytes file = pcbtest::encodedPng(structuredImage(13, 7), 9, 0);
  const PngBytes stream = pcbtest::joinedImageData(pcbtest::pngChunks(file));
  // The upper four bits of the first zlib byte are the window's power of two less 8, so 7 stands
  // for 32 KB. A lower value confirms that this file does declare a smaller window, which the
  // decoder must accept when the data fits: 7 rows of 14 bytes are 98.
  EXPECT_LT(stream[0] >> 4, 7);
  EXPECT_TRUE(handledLikeOpenCv(file));
}

// The decode step every data-set image goes through: whether the fast path
// takes a file or OpenCV reads it, the result is OpenCV's.
TEST(GrayPngDecoderTest, TheImageFileDecodeStepGivesOpenCvsResultForEveryKindOfFile) {
  // Reuses the declined files and adds two that the fast path takes, so both routes through the
  // decode step are covered.
  std::vector<RefusedCase> cases = refusedCases();
  cases.push_back({"plain gray", smallFile()});
  cases.push_back({"plain gray, large", pcbtest::encodedPng(randomImage(700, 90, 2), 3, 0)});
  for (const RefusedCase& file : cases) {
    SCOPED_TRACE(file.name);
    cv::Mat decoded;
    const bool ok = decodeGrayscaleImage(file.file, &decoded);
    const cv::Mat reference = pcbtest::openCvGrayDecode(file.file);
    // Success must coincide with OpenCV's own. Where OpenCV gives no image, the step has to report
    // failure, and the comparison below then requires the decoded image to be empty too.
    EXPECT_EQ(ok, !reference.empty());
    EXPECT_TRUE(samePixels(decoded, reference));
  }
}

}  // namespace
}  // namespace pcb
