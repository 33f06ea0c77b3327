/*
 * Checks the reader that takes numbers, strings, point lists and matrices from a byte stream. Most
 * streams are built with ByteRecordWriter, and the reader then walks them from the front, each
 * successful read moving its position. Reads report failure by returning false, with the cause in
 * error(). The later tests feed broken streams and check that a failed read names its reason and
 * leaves the position where it was.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "reference/ByteRecordReader.h"
#include "testing/ByteRecordWriter.h"

namespace pcb {
namespace {

TEST(ByteRecordReaderTest, ScalarsAreLittleEndianAndUnaligned) {
  // After the flag byte the next four, 01 00 00 80, form 0x80000001 with the lowest byte first,
  // which is INT32_MIN + 1. The last four give 2.
  const Bytes stream = {0x7f, 0x01, 0x00, 0x00, 0x80, 0x02, 0x00, 0x00, 0x00};
  ByteRecordReader reader(stream.data(), stream.size());
  std::uint8_t flag = 0;
  std::int32_t value = 0;
  std::uint32_t word = 0;
  ASSERT_TRUE(reader.readU8(flag));
  ASSERT_TRUE(reader.readI32(value));  // starts at byte 1
  ASSERT_TRUE(reader.readU32(word));
  EXPECT_EQ(flag, 0x7f);
  EXPECT_EQ(value, INT32_MIN + 1);
  EXPECT_EQ(word, 2u);
  EXPECT_EQ(reader.remaining(), 0u);
}

TEST(ByteRecordReaderTest, Bool32IsTrueForAnyNonZeroWord) {
  // Uses 2 instead of 1, so that comparing the word with 1 would fail the test.
  const Bytes stream = ByteRecordWriter().u32(2).u32(0).bytes();
  ByteRecordReader reader(stream.data(), stream.size());
  bool first = false;
  bool second = true;
  ASSERT_TRUE(reader.readBool32(first));
  ASSERT_TRUE(reader.readBool32(second));
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
}

TEST(ByteRecordReaderTest, ZeroCountGivesEmptyListAndConsumesFourBytes) {
  // The 9 lies behind the count and must stay unread, which the position of 4 confirms.
  const Bytes stream = {0, 0, 0, 0, 9};
  ByteRecordReader reader(stream.data(), stream.size());
  std::vector<cv::Point2f> points(3);
  ASSERT_TRUE(reader.readPoints2f(points));
  EXPECT_TRUE(points.empty());
  EXPECT_EQ(reader.position(), 4u);
}

TEST(ByteRecordReaderTest, ListReplacesEarlierContent) {
  const Bytes stream = ByteRecordWriter().count(1).point2f({1.5f, -2.0f}).bytes();
  ByteRecordReader reader(stream.data(), stream.size());
  // Five old points against one in the stream: the list must be replaced, not appended to or
  // partly overwritten.
  std::vector<cv::Point2f> points(5, cv::Point2f(9, 9));
  ASSERT_TRUE(reader.readPoints2f(points));
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0], cv::Point2f(1.5f, -2.0f));
}

TEST(ByteRecordReaderTest, StringKeepsEmbeddedZeroBytes) {
  // The length is passed explicitly, since a std::string built from the bare literal would end at
  // the zero byte.
  const Bytes stream = ByteRecordWriter().string(std::string("a\0b", 3)).string("").bytes();
  ByteRecordReader reader(stream.data(), stream.size());
  std::string first;
  std::string second = "old";
  ASSERT_TRUE(reader.readString(first));
  ASSERT_TRUE(reader.readString(second));
  EXPECT_EQ(first, std::string("a\0b", 3));
  EXPECT_EQ(second, "");
  // Each string has a length field of 8 bytes, so "a\0b" takes 8 + 3 and the empty string takes 8,
  // 19 in all.
  EXPECT_EQ(reader.position(), 8u + 3u + 8u);
}

TEST(ByteRecordReaderTest, MatrixRowsFollowTheHeaderInRowOrder) {
  // The header is type, columns, rows, in that order: 3 wide and 2 high. Bytes 1 to 3 fill the
  // first row, so the 4 lands at (1, 0).
  const Bytes stream = ByteRecordWriter().i32(CV_8UC1).i32(3).i32(2).raw("\1\2\3\4\5\6", 6).bytes();
  ByteRecordReader reader(stream.data(), stream.size());
  cv::Mat matrix;
  ASSERT_TRUE(reader.readMatrix(matrix));
  ASSERT_EQ(matrix.rows, 2);
  ASSERT_EQ(matrix.cols, 3);
  EXPECT_EQ(matrix.at<std::uint8_t>(0, 2), 3);
  EXPECT_EQ(matrix.at<std::uint8_t>(1, 0), 4);
  EXPECT_EQ(reader.remaining(), 0u);
}

TEST(ByteRecordReaderTest, EmptyMatrixTakesOnlyItsHeader) {
  // Zero columns with two rows still means no data, so the 77 must be the very next value read.
  const Bytes stream = ByteRecordWriter().i32(CV_8UC1).i32(0).i32(2).u32(77).bytes();
  ByteRecordReader reader(stream.data(), stream.size());
  cv::Mat matrix = cv::Mat::ones(2, 2, CV_8UC1);
  std::uint32_t next = 0;
  ASSERT_TRUE(reader.readMatrix(matrix));
  ASSERT_TRUE(reader.readU32(next));
  EXPECT_TRUE(matrix.empty());
  EXPECT_EQ(next, 77u);
}

TEST(ByteRecordReaderTest, FloatMatrixTakesSixteenDataBytes) {
  const cv::Mat source = (cv::Mat_<float>(2, 2) << 1.0f, 2.0f, 3.0f, 4.5f);
  const Bytes stream = ByteRecordWriter().matrix(source).bytes();
  // 12 bytes of header, three words of 4, and then 2 x 2 floats of 4 bytes each.
  ASSERT_EQ(stream.size(), 12u + 16u);
  ByteRecordReader reader(stream.data(), stream.size());
  cv::Mat matrix;
  ASSERT_TRUE(reader.readMatrix(matrix));
  EXPECT_EQ(matrix.type(), CV_32FC1);
  EXPECT_EQ(matrix.at<float>(1, 1), 4.5f);
}

TEST(ByteRecordReaderTest, MatrixReadNeverWritesIntoSharedPixels) {
  const Bytes stream = ByteRecordWriter().matrix(cv::Mat(1, 2, CV_8UC1, cv::Scalar(5))).bytes();
  cv::Mat matrix(1, 2, CV_8UC1, cv::Scalar(1));
  // Copying a cv::Mat shares its pixels. The stream holds a matrix of the same size and type, for
  // which cv::Mat::create() would keep the old buffer, so the reader has to provide a new one or
  // this copy would change too.
  const cv::Mat copy = matrix;
  ByteRecordReader reader(stream.data(), stream.size());
  ASSERT_TRUE(reader.readMatrix(matrix));
  EXPECT_EQ(matrix.at<std::uint8_t>(0, 0), 5);
  EXPECT_EQ(copy.at<std::uint8_t>(0, 0), 1);
}

// The name only labels a failure; the reason is compared with the reader's error text in full.
struct MalformedCase {
  const char* name;
  Bytes stream;
  const char* reason;
};

// Reads one of each kind of value; used against the malformed streams below.
bool readAll(ByteRecordReader& reader) {
  std::vector<std::vector<cv::Point2f>> polygons;
  std::string text;
  cv::Mat matrix;
  // Stops at the first failure, so the error belongs to the first bad value. A stream that is to
  // fail at the string or the matrix must therefore begin with valid earlier values.
  return reader.readPolygons2f(polygons) && reader.readString(text) && reader.readMatrix(matrix);
}

TEST(ByteRecordReaderTest, MalformedStreamsFailWithTheirReason) {
  // 24 bytes: a count of 4, an empty string of 8 and a matrix header of 12.
  const Bytes valid = ByteRecordWriter().count(0).string("").i32(CV_8UC1).i32(0).i32(0).bytes();
  // Sizes are chosen to defeat simple checks. A count of 2 with 4 bytes left fails because two
  // inner lists need at least 4 bytes each for their own counts. The huge string has a length of
  // 2^64 - 1, which would wrap when added to a position. The overflowing matrix has 4096 bytes per
  // element, and with both sides at INT32_MAX its size is near 2^74, beyond 64 bits.
  const MalformedCase cases[] = {
      {"empty", {}, "truncated stream"},
      {"short count", {1, 0}, "truncated stream"},
      {"negative count", ByteRecordWriter().i32(-1).bytes(), "negative count"},
      {"huge count", ByteRecordWriter().i32(INT32_MAX).bytes(), "count exceeds stream"},
      {"count over the bytes left", ByteRecordWriter().count(2).count(0).bytes(),
       "count exceeds stream"},
      {"string past end", ByteRecordWriter().count(0).u32(5).u32(0).raw("abc", 3).bytes(),
       "string runs past end"},
      {"huge string", ByteRecordWriter().count(0).u32(0xffffffffu).u32(0xffffffffu).bytes(),
       "string runs past end"},
      {"negative matrix type", ByteRecordWriter().count(0).string("").i32(-1).i32(0).i32(0).bytes(),
       "bad matrix type"},
      {"matrix type too large",
       ByteRecordWriter().count(0).string("").i32(4096).i32(1).i32(1).u8(0).bytes(),
       "bad matrix type"},
      {"negative rows", ByteRecordWriter().count(0).string("").i32(0).i32(1).i32(-1).bytes(),
       "negative matrix size"},
      {"matrix size overflow",
       ByteRecordWriter()
           .count(0)
           .string("")
           .i32(CV_64FC(512))
           .i32(INT32_MAX)
           .i32(INT32_MAX)
           .bytes(),
       "matrix size overflow"},
      {"matrix past end",
       ByteRecordWriter().count(0).string("").i32(CV_32FC1).i32(2).i32(2).bytes(),
       "matrix runs past end"},
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.name);
    ByteRecordReader reader(c.stream.data(), c.stream.size());
    EXPECT_FALSE(readAll(reader));
    EXPECT_STREQ(reader.error(), c.reason);
  }
  // Cuts the valid stream at lengths 0 to 23. Each cut must fail, wherever it falls inside a
  // value.
  for (std::size_t length = 0; length < valid.size(); ++length) {
    SCOPED_TRACE(length);
    const Bytes prefix = truncated(valid, length);
    ByteRecordReader reader(prefix.data(), prefix.size());
    EXPECT_FALSE(readAll(reader));
  }
  // The uncut stream passes, so the failures above come from the missing bytes and not from the
  // content.
  ByteRecordReader reader(valid.data(), valid.size());
  EXPECT_TRUE(readAll(reader));
}

TEST(ByteRecordReaderTest, FailedReadLeavesThePosition) {
  // The matrix header is complete, but its 4 x 4 x 3 = 48 data bytes are absent. The read must go
  // back over the 12 header bytes it has already seen, to position 1.
  const Bytes stream = ByteRecordWriter().u8(1).i32(CV_8UC3).i32(4).i32(4).bytes();
  ByteRecordReader reader(stream.data(), stream.size());
  std::uint8_t flag = 0;
  ASSERT_TRUE(reader.readU8(flag));
  cv::Mat matrix;
  std::vector<cv::Point2f> points;
  std::string text;
  EXPECT_FALSE(reader.readMatrix(matrix));
  EXPECT_EQ(reader.position(), 1u);
  // The same bytes now serve as a string length. Its low word is CV_8UC3, which is 16, and its
  // high word is 4, far more than the stream holds.
  EXPECT_FALSE(reader.readString(text));
  EXPECT_EQ(reader.position(), 1u);
  // Read as a count, the 16 would need 128 bytes of points, with only 8 left.
  EXPECT_FALSE(reader.readPoints2f(points));
  EXPECT_EQ(reader.position(), 1u);
}

}  // namespace
}  // namespace pcb
