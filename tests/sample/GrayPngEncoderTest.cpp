#include <gtest/gtest.h>

#include <cstdint>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "GrayPngEncoder.h"
#include "reference/GrayPngDecoder.h"
#include "support/PngFiles.h"

namespace pcb {
namespace {

using pcbtest::PngBytes;

PngBytes encoded(const std::vector<std::uint8_t>& pixels, cv::Size size) {
  const EncodedFile file = encodeGrayPng(pixels.data(), pixels.size(), size);
  return PngBytes(file.bytes.get(), file.bytes.get() + file.size);
}

// What the encoder is handed: `count` bytes of a pattern with flat runs and
// edges, as the panel images and the record streams have.
std::vector<std::uint8_t> patternBytes(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  std::uint32_t state = 12345;
  for (std::size_t i = 0; i < count; ++i) {
    state = state * 1103515245u + 12345u;
    bytes[i] = (i / 97) % 3 == 0 ? static_cast<std::uint8_t>(state >> 24)
                                 : static_cast<std::uint8_t>(60 + (i / 13) % 2 * 130);
  }
  return bytes;
}

// The image the encoder must write: the bytes row after row, zeros after them.
cv::Mat expectedImage(const std::vector<std::uint8_t>& bytes, cv::Size size) {
  cv::Mat image = cv::Mat::zeros(size, CV_8UC1);
  std::copy(bytes.begin(), bytes.end(), image.data);
  return image;
}

bool samePixels(const cv::Mat& a, const cv::Mat& b) {
  return a.size() == b.size() && a.type() == b.type() && cv::countNonZero(a != b) == 0;
}

struct EncoderCase {
  const char* name;
  std::size_t count;
  cv::Size size;
};

class GrayPngEncoderTest : public ::testing::TestWithParam<EncoderCase> {};

// The bytes are those of OpenCV's own PNG writer with its defaults, and
// OpenCV's reading and the library's exact fast path both give back the
// pixels.
TEST_P(GrayPngEncoderTest, DecodesToItsPixels) {
  const EncoderCase& c = GetParam();
  const std::vector<std::uint8_t> bytes = patternBytes(c.count);
  const PngBytes file = encoded(bytes, c.size);
  const cv::Mat expected = expectedImage(bytes, c.size);
  EXPECT_TRUE(samePixels(pcbtest::openCvGrayDecode(file), expected));
  cv::Mat fast;
  ASSERT_TRUE(decodeGrayPng(file.data(), file.size(), &fast)) << "the fast path refused it";
  EXPECT_TRUE(samePixels(fast, expected));
  PngBytes openCvFile;
  ASSERT_TRUE(cv::imencode(".png", expected, openCvFile));
  EXPECT_EQ(file, openCvFile);
}

INSTANTIATE_TEST_SUITE_P(
    Images, GrayPngEncoderTest,
    ::testing::Values(EncoderCase{"OnePixel", 1, {1, 1}}, EncoderCase{"OneColumn", 9, {1, 9}},
                      EncoderCase{"NoBytesAtAll", 0, {64, 1}},
                      EncoderCase{"OddWidthFull", 7 * 5, {7, 5}},
                      EncoderCase{"LastRowPadded", 64 * 9 + 13, {64, 10}},
                      EncoderCase{"WholeRowsOfZerosAfter", 64 * 2 + 1, {64, 6}},
                      EncoderCase{"ManyDataChunks", 640 * 480, {640, 480}},
                      EncoderCase{"SmallWindowDeclared", 300, {20, 15}},
                      EncoderCase{"LargestNarrowedWindow", 128 * 127, {127, 128}}),
    [](const ::testing::TestParamInfo<EncoderCase>& info) { return std::string(info.param.name); });

TEST(GrayPngEncoderRefusal, SizeThatCannotHoldTheBytes) {
  const std::vector<std::uint8_t> bytes(65, 1);
  EXPECT_THROW(encodeGrayPng(bytes.data(), bytes.size(), {64, 1}), std::invalid_argument);
  EXPECT_THROW(encodeGrayPng(bytes.data(), 0, {0, 1}), std::invalid_argument);
  EXPECT_THROW(encodeGrayPng(bytes.data(), 0, {4, 0}), std::invalid_argument);
}

}  // namespace
}  // namespace pcb
