#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "findings/ByteRecordHead.h"
#include "findings/FileCheck.h"
#include "support/PngFiles.h"
#include "support/TempFolder.h"
#include "testing/ByteRecordWriter.h"

namespace {

using pcb::tool::byteRecordHead;

std::vector<std::uint8_t> fileBytes(const std::string& path) {
  const std::string bytes = pcbtest::readFileBytes(path);
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// A stream whose bytes differ from row to row and from their neighbours, so
// that the image writer picks every kind of row filter.
pcb::Bytes varied(std::size_t size) {
  pcb::Bytes stream(size);
  for (std::size_t i = 0; i < size; ++i) {
    stream[i] = static_cast<std::uint8_t>((i * 7 + i / 13 * 31 + (i * i) % 251) & 0xFF);
  }
  return stream;
}

TEST(ByteRecordHeadTest, GivesTheStreamsFirstBytesAtEveryWidth) {
  const pcb::Bytes stream = varied(5000);
  for (const int width : {1, 2, 3, 7, 64, 999, 5000}) {
    pcbtest::TempFolder folder;
    const std::string path = folder.file("stream.png");
    pcb::writeByteRecordImage(path, stream, width);
    const std::vector<std::uint8_t> file = fileBytes(path);
    for (const std::size_t count :
         {std::size_t{0}, std::size_t{1}, std::size_t{4}, std::size_t{100}, stream.size()}) {
      const auto head = byteRecordHead(file, count);
      ASSERT_TRUE(head.has_value()) << "width " << width << ", " << count << " bytes";
      EXPECT_EQ(*head, pcb::Bytes(stream.begin(), stream.begin() + count))
          << "width " << width << ", " << count << " bytes";
    }
  }
}

// Every row filter, the image data cut into chunks of a few bytes and empty
// chunks between them: the head is still the pixels' start.
TEST(ByteRecordHeadTest, ReadsEveryFilterAcrossChunksOfAnySize) {
  cv::Mat pixels(12, 9, CV_8UC1);
  for (int y = 0; y < pixels.rows; ++y) {
    for (int x = 0; x < pixels.cols; ++x)
      pixels.at<std::uint8_t>(y, x) = static_cast<std::uint8_t>(x * 37 + y * y * 11 + 5);
  }
  const pcbtest::PngBytes filtered = pcbtest::filteredGrayPng(
      pixels, [](int row) { return static_cast<std::uint8_t>(row % 5); }, 6, 7);
  const std::vector<pcbtest::PngChunk> chunks = pcbtest::pngChunks(filtered);
  const pcbtest::PngBytes pieced = pcbtest::pngFile(
      pcbtest::withImageData(chunks, pcbtest::joinedImageData(chunks), {0, 3, 0, 1, 5, 0}));
  const pcb::Bytes all(pixels.data, pixels.data + pixels.total());
  for (const pcbtest::PngBytes& file : {filtered, pieced}) {
    for (const std::size_t count : {std::size_t{4}, std::size_t{50}, all.size()}) {
      const auto head = byteRecordHead(file, count);
      ASSERT_TRUE(head.has_value()) << count << " bytes";
      EXPECT_EQ(*head, pcb::Bytes(all.begin(), all.begin() + count)) << count << " bytes";
    }
  }
}

TEST(ByteRecordHeadTest, RefusesWhatItCannotReadSo) {
  pcbtest::TempFolder folder;
  const std::string path = folder.file("stream.png");
  pcb::writeByteRecordImage(path, varied(4096), 64);
  const std::vector<std::uint8_t> file = fileBytes(path);
  const std::string colour = folder.file("colour.png");
  cv::imwrite(colour, cv::Mat(8, 8, CV_8UC3, cv::Scalar(1, 2, 3)));
  // what | the file's bytes | how many of its stream's bytes are asked for
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::size_t count;
  } cases[] = {
      {"no bytes", {}, 4},
      {"the signature alone", std::vector<std::uint8_t>(file.begin(), file.begin() + 8), 4},
      {"cut inside the image data", std::vector<std::uint8_t>(file.begin(), file.begin() + 60),
       4000},
      {"more bytes than the image holds", file, 4097 + 64},
      {"a colour image", fileBytes(colour), 4},
      {"text", {'n', 'o', ' ', 'p', 'n', 'g'}, 4},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(byteRecordHead(c.bytes, c.count).has_value()) << c.what;
  }
}

// A header may declare any width the format allows: no byte of it is taken
// on trust before the file's own size bounds it (the fuzzer's finding asked
// for a zero row 2.9 GB wide with no byte requested).
TEST(ByteRecordHeadTest, AWidthOnlyDeclaredIsNeverAllocated) {
  pcbtest::TempFolder folder;
  const std::string path = folder.file("stream.png");
  pcb::writeByteRecordImage(path, varied(4096), 64);
  std::vector<std::uint8_t> file = fileBytes(path);
  // The width of the header chunk, big-endian, after the signature and the
  // chunk's length and type.
  const std::uint8_t wide[] = {0x7F, 0xFF, 0xFF, 0xFF};
  std::copy(std::begin(wide), std::end(wide), file.begin() + 16);
  const auto none = byteRecordHead(file, 0);
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());
  EXPECT_FALSE(byteRecordHead(file, 4).has_value());
}

// A window file and the version file a call read soundly show what check
// shows of them when it decodes them whole.
TEST(ByteRecordHeadTest, ASoundReadShowsWhatTheWholeFileShows) {
  pcbtest::TempFolder folder;
  std::vector<ReferenceWindow> windows(37);
  for (std::size_t i = 0; i < windows.size(); ++i) {
    windows[i].id = static_cast<std::uint32_t>(i);
    windows[i].roi = {10, 10, 40, 30};
  }
  pcb::writeByteRecordImage(folder.file("reference_window_4.png"), pcb::windowFileStream(windows));
  pcb::writeByteRecordImage(folder.file("reference_version_info.png"),
                            pcb::versionStream(3, 19, 5));
  for (const char* name : {"reference_window_4.png", "reference_version_info.png"}) {
    const pcb::tool::FileVerdict whole = pcb::tool::checkFile(folder.path(), name);
    const pcb::tool::FileVerdict sound = pcb::tool::soundReadVerdict(folder.path(), name);
    EXPECT_EQ(sound.state, whole.state) << name;
    EXPECT_EQ(sound.windows, whole.windows) << name;
    EXPECT_EQ(sound.version, whole.version) << name;
  }
  EXPECT_EQ(pcb::tool::soundReadVerdict(folder.path(), "reference_window_4.png").windows, 37);
}

}  // namespace
