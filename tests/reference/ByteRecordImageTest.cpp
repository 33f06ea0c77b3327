/*
 * Checks that a grey image opens as one run of bytes, row after row, and that a file which cannot
 * be decoded opens as an empty image. Also checks how the path of a record file is joined.
 */
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include "common/PathText.h"
#include "reference/ByteRecordImage.h"
#include "support/TempFolder.h"
#include "testing/ByteRecordWriter.h"

namespace pcb {
namespace {

TEST(ByteRecordImageTest, StreamRunsAcrossRowsAndPaddingIsIgnored) {
  pcbtest::TempFolder folder;
  // 37 bytes at a width of 10 need 4 rows, so the last row ends in 3 bytes of padding. The size
  // counts them (40), while the comparison below covers only the 37 written.
  Bytes stream(37);
  for (std::size_t i = 0; i < stream.size(); ++i) stream[i] = static_cast<std::uint8_t>(i + 1);
  writeByteRecordImage(folder.file("stream.png"), stream, 10);

  const ByteRecordImage image =
      ByteRecordImage::open(pcbtest::pathTextOf(folder.file("stream.png")));
  ASSERT_EQ(image.size(), 40u);  // 10 wide, 4 rows
  EXPECT_TRUE(std::equal(stream.begin(), stream.end(), image.data()));
}

TEST(ByteRecordImageTest, TenByTenImageHoldsAHundredBytes) {
  pcbtest::TempFolder folder;
  cv::Mat pixels(10, 10, CV_8UC1, cv::Scalar(3));
  ASSERT_TRUE(cv::imwrite(folder.file("square.png"), pixels));
  const ByteRecordImage image =
      ByteRecordImage::open(pcbtest::pathTextOf(folder.file("square.png")));
  EXPECT_EQ(image.size(), 100u);
  // Index 99 is the last pixel, reached through the plain pointer without regard to rows.
  EXPECT_EQ(image.data()[99], 3);
}

TEST(ByteRecordImageTest, UnreadableFilesGiveEmptyImages) {
  pcbtest::TempFolder folder;
  pcbtest::writeTextFile(folder.file("text.png"), "not a png");
  for (const char* name : {"missing.png", "text.png"}) {
    SCOPED_TRACE(name);
    const ByteRecordImage image = ByteRecordImage::open(pcbtest::pathTextOf(folder.file(name)));
    EXPECT_TRUE(image.empty());
    EXPECT_EQ(image.size(), 0u);
  }
}

TEST(ByteRecordImageTest, DecoderPathJoinsWithDoubleSlash) {
  // The folder text keeps its two backslashes; only the joint is made of two forward slashes.
  EXPECT_EQ(recordFilePath("D:\\\\ref", "classified_drills.png"),
            "D:\\\\ref//classified_drills.png");
}

}  // namespace
}  // namespace pcb
