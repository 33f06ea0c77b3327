/*
 * Tests the panel hierarchy decoder on streams written by the sample encoder or by hand. A stream
 * holds a 16-byte head, a map of basic infos and a map of node lists, where each node carries a
 * child map of the same form. That recursion is why nesting depth is tested beside counts and
 * repeated keys. The folder test at the end shows that here, unlike for drills, a missing file is
 * a failure.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "reference/HierarchyDecoder.h"
#include "reference/HierarchyLayout.h"
#include "support/SampleRecords.h"
#include "support/TempFolder.h"
#include "testing/ByteRecordWriter.h"

namespace pcb {
namespace {

using pcbtest::sampleHierarchy;

// Nodes nested `depth` levels deep, each the only child of the one above.
Bytes nestedStream(int depth) {
  ByteRecordWriter writer;
  writer.raw(std::array<std::uint8_t, 16>{}).count(0);
  for (int level = 0; level < depth; ++level) {
    // Each round opens the map of the level above with one key and one node, and stops just before
    // that node's own child map. The next round supplies it, and the final zero count closes the
    // innermost one. Depth 0 is therefore just the head and two zero counts, 16 + 4 + 4 = 24
    // bytes.
    writer.count(1).string("n").count(1).u32(0).string("n").box({}).matrix(cv::Mat());
  }
  writer.count(0);
  return writer.bytes();
}

TEST(HierarchyDecoderTest, TreeRoundTrips) {
  const Bytes stream = hierarchyStream(sampleHierarchy());
  PanelHierarchy hierarchy;
  ASSERT_TRUE(decodeHierarchyStream(stream.data(), stream.size(), &hierarchy).ok());
  EXPECT_EQ(hierarchyStream(hierarchy), stream);
  const HierarchyNode& board = hierarchy.nodes.at("board").at(0);
  EXPECT_EQ(board.transform.at<double>(1, 2), 6.0);
  EXPECT_EQ(board.children.at("chip").size(), 2u);
  // A key with an empty list must survive decoding; dropping it would also change the bytes
  // written back.
  EXPECT_TRUE(board.children.at("empty").empty());
  EXPECT_EQ(hierarchy.basicInfos.at("pad").contours[0][2], cv::Point(4, 4));
}

TEST(HierarchyDecoderTest, HeadAndTwoZeroCountsGiveEmptyMaps) {
  const Bytes stream = nestedStream(0);
  ASSERT_EQ(stream.size(), 24u);
  // Starts from a filled hierarchy, so leftovers of an earlier decode would show up in the maps.
  PanelHierarchy hierarchy = sampleHierarchy();
  ASSERT_TRUE(decodeHierarchyStream(stream.data(), stream.size(), &hierarchy).ok());
  EXPECT_TRUE(hierarchy.basicInfos.empty());
  EXPECT_TRUE(hierarchy.nodes.empty());
}

TEST(HierarchyDecoderTest, RepeatedKeyKeepsItsLastOccurrence) {
  ByteRecordWriter writer;
  writer.raw(std::array<std::uint8_t, 16>{}).count(2);
  // The first entry has a contour and the second has none, so a decoder that merges into the
  // existing entry would leave that contour behind.
  writer.string("r").string("first").i32(1).count(1).count(1).point({1, 1});
  writer.string("r").string("second").i32(2).count(0);
  writer.count(3);
  // Key "b" comes with two nodes, then again with one. Its list must end with one node, not three:
  // a repeat replaces the list and does not extend it.
  writer.string("b").count(2).u32(1).string("b1").box({}).matrix(cv::Mat()).count(0);
  writer.u32(2).string("b2").box({}).matrix(cv::Mat()).count(0);
  writer.string("a").count(0);
  writer.string("b").count(1).u32(3).string("b3").box({}).matrix(cv::Mat()).count(0);
  PanelHierarchy hierarchy;
  ASSERT_TRUE(decodeHierarchyStream(writer.bytes().data(), writer.bytes().size(), &hierarchy).ok());
  ASSERT_EQ(hierarchy.basicInfos.size(), 1u);
  const BasicInfo& info = hierarchy.basicInfos.at("r");
  EXPECT_EQ(info.text, "second");
  EXPECT_EQ(info.value, 2);
  EXPECT_TRUE(info.contours.empty());
  ASSERT_EQ(hierarchy.nodes.size(), 2u);
  EXPECT_EQ(hierarchy.nodes.begin()->first, "a");  // key order, not stream order
  ASSERT_EQ(hierarchy.nodes.at("b").size(), 1u);
  EXPECT_EQ(hierarchy.nodes.at("b")[0].name, "b3");
}

TEST(HierarchyDecoderTest, NestingBeyondTheLimitFails) {
  const Bytes atLimit = nestedStream(hierarchylayout::kMaxNodeDepth);
  PanelHierarchy hierarchy;
  EXPECT_TRUE(decodeHierarchyStream(atLimit.data(), atLimit.size(), &hierarchy).ok());
  const Bytes tooDeep = nestedStream(hierarchylayout::kMaxNodeDepth + 1);
  PanelHierarchy untouched;
  const DecodeResult result = decodeHierarchyStream(tooDeep.data(), tooDeep.size(), &untouched);
  EXPECT_EQ(result.reason(), "panel hierarchy: hierarchy nested too deep");
  EXPECT_TRUE(untouched.nodes.empty());
  // A decoder that recursed as deep as the input asks could exhaust the stack here, so the limit
  // has to stop the descent itself and not be checked afterwards.
  const Bytes farTooDeep = nestedStream(100000);
  EXPECT_FALSE(decodeHierarchyStream(farTooDeep.data(), farTooDeep.size(), &untouched).ok());
}

TEST(HierarchyDecoderTest, MalformedStreamsFailCleanly) {
  const Bytes valid = hierarchyStream(sampleHierarchy());
  struct Case {
    const char* name;
    Bytes stream;
  };
  // Offset 83: head, info count, key of 3 characters behind an 8-byte length, text of 8, value,
  // then one contour of three 8-byte points with its two counts. It depends on the exact sample
  // contents.
  const std::size_t nodeCount = 16 + 4 + (8 + 3) + (8 + 8) + 4 + (4 + 4 + 3 * 8);
  // Offset 137: from the node count on, the key, list count, id, name and 16-byte box add 54
  // bytes.
  const std::size_t matrixType = nodeCount + 4 + (8 + 5) + 4 + 4 + (8 + 5) + 16;
  const Case cases[] = {
      {"negative region count", withI32At(valid, 16, -1)},
      {"huge region count", withI32At(valid, 16, 0x7fffffff)},
      {"negative node count", withI32At(valid, nodeCount, -1)},
      {"huge node count", withI32At(valid, nodeCount, 0x7fffffff)},
      {"bad matrix type", withI32At(valid, matrixType, 99999)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PanelHierarchy hierarchy;
    EXPECT_FALSE(decodeHierarchyStream(c.stream.data(), c.stream.size(), &hierarchy).ok());
  }
  std::int32_t type = 0;  // the offset above must hit the first transform's type
  // Offset 137 is not aligned for a 32-bit read, hence the copy. Without this check a shifted
  // offset could damage another field, and the matrix case would still fail, but for the wrong
  // reason.
  std::memcpy(&type, valid.data() + matrixType, 4);
  EXPECT_EQ(type, CV_64FC1);
}

TEST(HierarchyDecoderTest, AMissingOrUndecodableFileFailsAndLeavesTheHierarchy) {
  pcbtest::TempFolder folder;
  PanelHierarchy hierarchy;
  const DecodeResult missing = decodeHierarchy(pcbtest::pathTextOf(folder.path()), &hierarchy);
  EXPECT_EQ(missing.reason(), "reference_panel_hierarchy.png: no such file");
  writeByteRecordImage(folder.file("reference_panel_hierarchy.png"),
                       hierarchyStream(sampleHierarchy()));
  ASSERT_TRUE(decodeHierarchy(pcbtest::pathTextOf(folder.path()), &hierarchy).ok());
  EXPECT_EQ(hierarchy.nodes.size(), 1u);
  pcbtest::writeTextFile(folder.file("reference_panel_hierarchy.png"), "not a png");
  const DecodeResult undecodable = decodeHierarchy(pcbtest::pathTextOf(folder.path()), &hierarchy);
  EXPECT_EQ(undecodable.reason(), "reference_panel_hierarchy.png: not a readable image");
  // The single node comes from the successful decode before, so the failed one has neither cleared
  // nor replaced it.
  EXPECT_EQ(hierarchy.nodes.size(), 1u);
}

}  // namespace
}  // namespace pcb
