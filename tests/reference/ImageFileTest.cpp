// Every image file of the data set is read by one function: the pixels the
// image library's own grayscale reading gives, or a named cause, and never a
// decode of a header that declares more pixels than the budget allows.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "common/LoadLimits.h"
#include "reference/ImageFile.h"
#include "support/PngFiles.h"
#include "support/ScopedLoadLimits.h"
#include "support/SystemFiles.h"
#include "support/TempFolder.h"

namespace pcb {
namespace {

// The expected pixels come from the library reading the same file back, not from the matrix that
// was written, since the three-channel and 16-bit images only become comparable once reduced to
// 8-bit gray.
TEST(ImageFileTest, GivesThePixelsOfTheLibrarysGrayscaleReading) {
  pcbtest::TempFolder folder;
  cv::Mat gray(7, 5, CV_8UC1);
  // The upper bound of `randu` is exclusive, so 256 covers all 8-bit values and 65536 below covers
  // all 16-bit ones.
  cv::randu(gray, 0, 256);
  cv::Mat colour(6, 9, CV_8UC3);
  cv::randu(colour, 0, 256);
  cv::Mat deep(4, 4, CV_16UC1);
  cv::randu(deep, 0, 65536);
  const struct {
    const char* name;
    cv::Mat image;
  } cases[] = {{"gray.png", gray}, {"colour.png", colour}, {"deep.png", deep}, {"gray.bmp", gray}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(cv::imwrite(folder.file(c.name), c.image));
    cv::Mat read;
    const ImageRead result = readImageFile(pcbtest::pathTextOf(folder.file(c.name)), &read);
    ASSERT_TRUE(result.ok()) << result.reason;
    const cv::Mat expected = cv::imread(folder.file(c.name), cv::IMREAD_GRAYSCALE);
    // Type and size are asserted before the pixels are compared, because an element-wise `!=` of
    // matrices that differ in either throws instead of giving a mask.
    ASSERT_EQ(read.type(), CV_8UC1);
    ASSERT_EQ(read.size(), expected.size());
    EXPECT_EQ(cv::countNonZero(read != expected), 0);
  }
}

// Each bad path must give its own status and reason: content that does not decode is
// `Undecodable`, a path that is no regular file or too large is `Unreadable`, and one that does
// not exist is `Missing`.
TEST(ImageFileTest, ADamagedOrMisplacedFileFailsWithItsCauseAndAnEmptyImage) {
  pcbtest::TempFolder folder;
  cv::Mat pixels(40, 40, CV_8UC1);
  cv::randu(pixels, 0, 256);
  ASSERT_TRUE(cv::imwrite(folder.file("good.png"), pixels));
  const std::string good = pcbtest::readFileBytes(folder.file("good.png"));
  std::string flipped = good;
  // Random pixels hardly compress, so the middle of the file lies in the pixel data. One flipped
  // bit there leaves the header intact and breaks the chunk's checksum, so a reader that only
  // looks at the header would miss it.
  flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x10);
  pcbtest::writeTextFile(folder.file("half.png"), good.substr(0, good.size() / 2));
  pcbtest::writeTextFile(folder.file("flipped.png"), flipped);
  pcbtest::writeTextFile(folder.file("empty.png"), "");
  pcbtest::writeTextFile(folder.file("text.png"), "not an image");
  // Sparse on a POSIX system: larger than any decodable image, yet no disk
  // space or time to write.
  pcbtest::writeTextFile(folder.file("huge.png"), good);
  // 1 << 31 is 2147483648 bytes, exactly one above the budget named in the expected reason. The
  // file still starts with a whole valid image, so only its size can be the cause of the refusal.
  std::filesystem::resize_file(std::filesystem::u8path(folder.file("huge.png")), 1ULL << 31);
  struct Case {
    std::string path;
    ImageReadStatus status;
    const char* reason;
  };
  std::vector<Case> cases = {
      {folder.file("half.png"), ImageReadStatus::Undecodable, "not a readable image"},
      {folder.file("flipped.png"), ImageReadStatus::Undecodable, "not a readable image"},
      {folder.file("empty.png"), ImageReadStatus::Undecodable, "not a readable image"},
      {folder.file("text.png"), ImageReadStatus::Undecodable, "not a readable image"},
      {folder.file("huge.png"), ImageReadStatus::Unreadable,
       "2147483648 bytes, above the budget of 2147483647 bytes"},
      {folder.path(), ImageReadStatus::Unreadable, "a directory, not a regular file"},
      {folder.file("none.png"), ImageReadStatus::Missing, "no such file"},
  };
  // Windows has neither FIFOs nor device files; its reserved names are devices.
  if (pcbtest::makeFifo(folder.file("fifo.png"))) {
    // Opening a FIFO that has no writer can block and `/dev/zero` never ends, so both have to be
    // told from regular files before any content is read.
    cases.push_back(
        {folder.file("fifo.png"), ImageReadStatus::Unreadable, "a FIFO, not a regular file"});
    cases.push_back({"/dev/zero", ImageReadStatus::Unreadable, "a device, not a regular file"});
  } else {
    // Failing to make a FIFO is accepted only where the system has none. On a POSIX system it
    // fails the test instead of silently dropping these cases.
    ASSERT_FALSE(pcbtest::kPosixSystem);
    cases.push_back(
        {folder.file("NUL.png"), ImageReadStatus::Unreadable, "a device, not a regular file"});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // The output starts with pixels in it, so the check for an empty image shows that a failed
    // read clears what the caller passed in.
    cv::Mat image = pixels.clone();
    const ImageRead read = readImageFile(pcbtest::pathTextOf(c.path), &image);
    EXPECT_EQ(read.status, c.status);
    EXPECT_EQ(read.reason, c.reason);
    EXPECT_TRUE(image.empty());
  }
}

// The file carries only a header, so naming the declared size in the reason needs no pixel data:
// 32768 x 32768 is 1073741824 pixels, shown as 1074 Mpx.
TEST(ImageFileTest, AHeaderDeclaringMorePixelsThanTheBudgetIsNeverDecoded) {
  pcbtest::TempFolder folder;
  pcbtest::writeTextFile(folder.file("huge.png"), pcbtest::pngHeaderOnly(32768, 32768));
  cv::Mat image;
  ImageRead read = readImageFile(pcbtest::pathTextOf(folder.file("huge.png")), &image);
  EXPECT_EQ(read.status, ImageReadStatus::OverBudget);
  EXPECT_EQ(read.reason,
            "declares 32768x32768 = 1074 Mpx, above the image budget of 268 Mpx "
            "(PCB_MAX_IMAGE_PIXELS)");

  // A real image one pixel above a small budget, and one at it.
  ASSERT_TRUE(cv::imwrite(folder.file("small.png"), cv::Mat(10, 10, CV_8UC1, cv::Scalar(3))));
  // Only the pixel budget differs from a default `LoadLimits`. The small image has 10 x 10 = 100
  // pixels, so a budget of 99 is the largest that must refuse it.
  LoadLimits limits;
  limits.maxImagePixels = 99;
  {
    const pcbtest::ScopedLoadLimits scoped(limits);
    read = readImageFile(pcbtest::pathTextOf(folder.file("small.png")), &image);
    EXPECT_EQ(read.status, ImageReadStatus::OverBudget);
    EXPECT_EQ(read.reason,
              "declares 10x10 = 100 px, above the image budget of 99 px (PCB_MAX_IMAGE_PIXELS)");
    EXPECT_TRUE(image.empty());
  }
  // The budget is inclusive: 100 pixels against a budget of 100 are decoded.
  limits.maxImagePixels = 100;
  const pcbtest::ScopedLoadLimits scoped(limits);
  EXPECT_TRUE(readImageFile(pcbtest::pathTextOf(folder.file("small.png")), &image).ok());
  // The image was left empty by the refused read, so the value in its last pixel shows that this
  // read filled it to the end.
  EXPECT_EQ(image.at<std::uint8_t>(9, 9), 3);
}

}  // namespace
}  // namespace pcb
