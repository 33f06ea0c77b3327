/*
 * Checks the window decoder from single streams up to whole folders. The stream tests encode
 * windows with the test writer, or write the bytes by hand to fix the field order, and pass them
 * to decodeWindowList. The folder tests write six numbered image files and call decodeWindows,
 * which joins their lists in file order. One bad file fails the whole folder, names that file in
 * the reason and leaves the record without windows.
 */
#include <gtest/gtest.h>

#include <climits>

#include "reference/WindowDecoder.h"
#include "support/SampleRecords.h"
#include "support/TempFolder.h"
#include "testing/ByteRecordWriter.h"

namespace pcb {
namespace {

using pcbtest::sampleWindow;

// The full sample window exercises the nested lists, and the default window after it shows that
// the reader stops at the right byte, since an error in the first would shift the second.
TEST(WindowDecoderTest, RoundTripKeepsEveryField) {
  const Bytes stream = windowFileStream({sampleWindow(5), ReferenceWindow()});
  std::vector<ReferenceWindow> windows;
  ASSERT_TRUE(decodeWindowList(stream.data(), stream.size(), &windows).ok());
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windowFileStream(windows), stream);
  EXPECT_EQ(windows[0].parts[0].items[0].points[2], cv::Point2f(2, 2));
  EXPECT_EQ(windows[0].features[0].block[0], 16);
}

// The stream is written by hand because a round trip cannot notice a writer and reader that share
// the same wrong order. Distinct values in each field show where a misplaced read would land, and
// boundary has two points while trail has one, so swapping the two is caught.
TEST(WindowDecoderTest, FeatureBoundaryComesLastOnTheWire) {
  ByteRecordWriter writer;
  // One window: two words, a box, no parts, and one feature whose fields follow.
  writer.count(1).u32(1).u32(2).box({0, 0, 1, 1}).count(0).count(1);
  writer.u32(1).u32(2).u32(3).point2f({4, 5}).f32(6);  // header, center, size
  writer.count(0).count(0).count(0);                   // polygons, wordsA, wordsB
  writer.count(1).point2f({9, 9});                     // corners
  writer.f32(2).u32(3).raw("ABCDEFGH", 8);             // width, code, pair
  writer.count(0).raw("0123456789abcdef", 16);         // polygonsB, block
  writer.count(0).count(1).u32(42);                    // polygonsC, wordsC
  writer.count(1).point2f({1, 1});                     // trail
  writer.count(2).point2f({3, 3}).point2f({4, 4});     // boundary
  std::vector<ReferenceWindow> windows;
  ASSERT_TRUE(decodeWindowList(writer.bytes().data(), writer.bytes().size(), &windows).ok());
  const WindowFeature& feature = windows.at(0).features.at(0);
  EXPECT_EQ(feature.center, cv::Point2f(4, 5));
  EXPECT_EQ(feature.corners.at(0), cv::Point2f(9, 9));
  EXPECT_EQ(feature.pair[7], 'H');
  EXPECT_EQ(feature.block[15], 'f');
  EXPECT_EQ(feature.wordsC.at(0), 42u);
  EXPECT_EQ(feature.trail.at(0), cv::Point2f(1, 1));
  ASSERT_EQ(feature.boundary.size(), 2u);
  EXPECT_EQ(feature.boundary[1], cv::Point2f(4, 4));
  EXPECT_TRUE(feature.sparePolygons.empty());
}

TEST(WindowDecoderTest, EmptyWindowTakesThirtyTwoBytes) {
  const Bytes stream = windowFileStream({ReferenceWindow()});
  // The leading 4 bytes are the list count. The window itself is two words (8), a box (16) and the
  // part and feature counts (8), which makes 32.
  EXPECT_EQ(stream.size(), 4u + 32u);
}

TEST(WindowDecoderTest, SixFilesMergeInFileOrder) {
  pcbtest::TempFolder folder;
  // Ids run on across the files: file 0 gets 0 and 1, file 2 gets 2, and file 5 gets 3, 4 and 5.
  // Reading the files in another order would break the ascending ids, and the empty files must add
  // nothing.
  const int counts[6] = {2, 0, 1, 0, 0, 3};
  std::uint32_t id = 0;
  for (int file = 0; file < 6; ++file) {
    std::vector<ReferenceWindow> windows;
    for (int k = 0; k < counts[file]; ++k) windows.push_back(sampleWindow(id++));
    writeByteRecordImage(folder.file("reference_window_" + std::to_string(file) + ".png"),
                         windowFileStream(windows));
  }
  ReferenceData record;
  ASSERT_TRUE(decodeWindows(pcbtest::pathTextOf(folder.path()), &record).ok());
  ASSERT_EQ(record.windows.size(), 6u);
  for (std::uint32_t i = 0; i < 6; ++i) EXPECT_EQ(record.windows[i].id, i);
}

TEST(WindowDecoderTest, AnUnreadableFileFailsTheWholeDecodeNamingIt) {
  const struct {
    const char* damage;
    const char* content;  // nullptr: no file
    const char* reason;
  } cases[] = {
      {"missing", nullptr, "reference_window_2.png: no such file"},
      {"0 bytes", "", "reference_window_2.png: not a readable image"},
      {"not a png", "not a png", "reference_window_2.png: not a readable image"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damage);
    pcbtest::TempFolder folder;
    for (int file = 0; file < 6; ++file) {
      // File 2 is left out here and, depending on the case, added below in damaged form. The other
      // five are good, yet none of their windows may reach the record.
      if (file == 2) continue;
      writeByteRecordImage(folder.file("reference_window_" + std::to_string(file) + ".png"),
                           windowFileStream({sampleWindow(file)}));
    }
    // A null content leaves the file missing, while an empty string creates a file of 0 bytes; the
    // two give different reasons.
    if (c.content != nullptr) {
      pcbtest::writeTextFile(folder.file("reference_window_2.png"), c.content);
    }
    ReferenceData record;
    const DecodeResult result = decodeWindows(pcbtest::pathTextOf(folder.path()), &record);
    EXPECT_EQ(result.reason(), c.reason);
    EXPECT_TRUE(record.windows.empty());
  }
}

TEST(WindowDecoderTest, MalformedFileFailsTheWholeDecode) {
  pcbtest::TempFolder folder;
  for (int file = 0; file < 6; ++file) {
    Bytes stream = windowFileStream({sampleWindow(file)});
    // The image itself stays readable and only the window count in it becomes -1, so the reason
    // comes from the list decoder, with the file name put in front.
    if (file == 4) stream = withI32At(stream, 0, -1);
    writeByteRecordImage(folder.file("reference_window_" + std::to_string(file) + ".png"), stream);
  }
  ReferenceData record;
  const DecodeResult result = decodeWindows(pcbtest::pathTextOf(folder.path()), &record);
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.reason(), "reference_window_4.png: window list: negative count");
  EXPECT_TRUE(record.windows.empty());
}

TEST(WindowDecoderTest, MalformedStreamsFailCleanly) {
  const Bytes valid = windowFileStream({sampleWindow(1)});
  struct Case {
    const char* name;
    Bytes stream;
  };
  // Offset 0 is the window count. The part count is at 28, after that count (4), two words (8) and
  // the box (16). The control point count of the first part is at 33, past the part count and one
  // single byte. The huge values are far beyond what the short stream can hold: 1 << 28 points of
  // 8 bytes would need 2 GiB.
  const Case cases[] = {
      {"negative window count", withI32At(valid, 0, -5)},
      {"huge window count", withI32At(valid, 0, INT32_MAX)},
      {"negative part count", withI32At(valid, 4 + 24, -1)},
      {"huge part count", withI32At(valid, 4 + 24, INT32_MAX / 2)},
      {"huge control point count", withI32At(valid, 4 + 24 + 4 + 1, 1 << 28)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting with two windows shows that a failed decode empties the output rather than leaving
    // the old list.
    std::vector<ReferenceWindow> windows(2);
    EXPECT_FALSE(decodeWindowList(c.stream.data(), c.stream.size(), &windows).ok());
    EXPECT_TRUE(windows.empty());
  }
}

}  // namespace
}  // namespace pcb
