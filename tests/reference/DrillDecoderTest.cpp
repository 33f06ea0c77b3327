/*
 * Checks the drill decoder against streams built in memory, either by the sample encoder or word
 * by word, so that a layout change on one side shows up. Good streams must fill both output lists
 * together, and a bad count must leave both as they were. The last test goes through a folder
 * instead of a byte buffer.
 */
#include <gtest/gtest.h>

#include "reference/DrillDecoder.h"
#include "support/SampleRecords.h"
#include "support/TempFolder.h"
#include "testing/ByteRecordWriter.h"

namespace pcb {
namespace {

using pcbtest::sampleClass;
using pcbtest::sampleDrill;

TEST(DrillDecoderTest, ListsRoundTrip) {
  const Bytes stream = drillsStream({sampleDrill()}, {sampleClass(), DrillClass()});
  std::vector<ClassifiedDrill> drills;
  std::vector<DrillClass> classes;
  ASSERT_TRUE(decodeDrillsStream(stream.data(), stream.size(), &drills, &classes).ok());
  ASSERT_EQ(drills.size(), 1u);
  ASSERT_EQ(classes.size(), 2u);
  EXPECT_EQ(drills[0].id, 42u);
  EXPECT_EQ(classes[0].shapes.at(0).contours.at(0).at(0), cv::Point2f(7, 7));
  // Encoding the decoded lists again and comparing bytes covers the fields that have no
  // expectation of their own; the default DrillClass adds a record with nothing filled in.
  EXPECT_EQ(drillsStream(drills, classes), stream);
}

TEST(DrillDecoderTest, TwoZeroCountsGiveEmptyLists) {
  const Bytes stream = ByteRecordWriter().count(0).count(0).bytes();
  // The lists start with two entries each, so the test also shows that a successful decode
  // replaces old contents and does not append.
  std::vector<ClassifiedDrill> drills(2);
  std::vector<DrillClass> classes(2);
  ASSERT_TRUE(decodeDrillsStream(stream.data(), stream.size(), &drills, &classes).ok());
  EXPECT_TRUE(drills.empty());
  EXPECT_TRUE(classes.empty());
}

TEST(DrillDecoderTest, FlagWordSevenReadsTrue) {
  ByteRecordWriter writer;
  // The four words after the first inner count are the fixed fields: 7 is the flag and 3 is attr2.
  // A flag word other than 1 must still read as true.
  writer.count(1).f32(0).f32(0).f32(0).count(0).u32(1).u32(2).u32(7).u32(3).count(0).count(0);
  std::vector<ClassifiedDrill> drills;
  std::vector<DrillClass> classes;
  ASSERT_TRUE(
      decodeDrillsStream(writer.bytes().data(), writer.bytes().size(), &drills, &classes).ok());
  EXPECT_TRUE(drills.at(0).flag);
  EXPECT_EQ(drills[0].attr2, 3u);
}

TEST(DrillDecoderTest, ClassWithoutCirclesOrShapesEndsAfterItsCounts) {
  ByteRecordWriter writer;
  writer.count(0).count(2);
  // A class is two integers and five counts when its lists are empty, 28 bytes here. One extra
  // read would shift the second class, and its id would no longer be 2.
  writer.i32(1).i32(0).count(0).count(0).count(0).count(0).count(0);
  writer.i32(2).i32(0).count(1).point2f({3, 3}).count(0).count(0).count(0).count(0);
  std::vector<ClassifiedDrill> drills;
  std::vector<DrillClass> classes;
  ASSERT_TRUE(
      decodeDrillsStream(writer.bytes().data(), writer.bytes().size(), &drills, &classes).ok());
  ASSERT_EQ(classes.size(), 2u);
  EXPECT_TRUE(classes[0].circles.empty());
  EXPECT_TRUE(classes[0].shapes.empty());
  EXPECT_EQ(classes[1].id, 2);
  EXPECT_EQ(classes[1].outline.at(0), cv::Point2f(3, 3));
}

TEST(DrillDecoderTest, MalformedStreamsFailAndLeaveTheListsAlone) {
  const Bytes valid = drillsStream({sampleDrill()}, {sampleClass()});
  // Byte offset of the class count behind one sample drill: 4 + 12 + 24 + 16 + 20 = 76. It must
  // follow any change to sampleDrill or the drill layout.
  const std::size_t classCount = 4 + 12 + (4 + 4 + 16) + 16 + (4 + 4 + 4 + 8);
  struct Case {
    const char* name;
    Bytes stream;
  };
  const Case cases[] = {
      {"negative drill count", withI32At(valid, 0, -1)},
      {"huge drill count", withI32At(valid, 0, 0x7fffffff)},
      {"negative class count", withI32At(valid, classCount, -1)},
      {"huge class count", withI32At(valid, classCount, 1 << 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One entry per list makes a cleared or partly filled output visible after the failure.
    std::vector<ClassifiedDrill> drills(1);
    std::vector<DrillClass> classes(1);
    EXPECT_FALSE(decodeDrillsStream(c.stream.data(), c.stream.size(), &drills, &classes).ok());
    EXPECT_EQ(drills.size(), 1u);
    EXPECT_EQ(classes.size(), 1u);
  }
}

TEST(DrillDecoderTest, MissingFileIsNoFailure) {
  pcbtest::TempFolder folder;
  std::vector<ClassifiedDrill> drills;
  std::vector<DrillClass> classes;
  EXPECT_TRUE(decodeDrills(pcbtest::pathTextOf(folder.path()), &drills, &classes).ok());
  EXPECT_TRUE(drills.empty());
  writeByteRecordImage(folder.file("classified_drills.png"), drillsStream({sampleDrill()}, {}));
  ASSERT_TRUE(decodeDrills(pcbtest::pathTextOf(folder.path()), &drills, &classes).ok());
  EXPECT_EQ(drills.size(), 1u);
}

}  // namespace
}  // namespace pcb
