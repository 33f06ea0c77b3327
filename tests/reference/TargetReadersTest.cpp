/*
 * Checks the readers for target lists and CCD target sets at two levels: decoding from bytes in
 * memory, and reading image files into Stamped values. Sample records are encoded by the test
 * writers, decoded and, for the round trips, encoded again and compared byte for byte. The
 * remaining tests write or patch streams by hand to pin down the layout and to show that a failed
 * read leaves the caller's old value in place.
 */
#include <gtest/gtest.h>

#include "common/LoadStamp.h"
#include "reference/TargetReaders.h"
#include "support/SampleRecords.h"
#include "support/TempFolder.h"
#include "testing/ByteRecordWriter.h"

namespace pcb {
namespace {

using pcbtest::sampleCcdTargets;
using pcbtest::sampleTarget;

// The second, default-constructed record puts empty matrices through the same path. Comparing the
// re-encoded bytes covers each field the writer emits, not just the one checked by hand.
TEST(TargetReadersTest, TargetListRoundTrips) {
  const Bytes stream = targetRecordsStream({sampleTarget(1), TargetRecord()});
  std::vector<TargetRecord> targets;
  ASSERT_TRUE(decodeTargetRecords(stream.data(), stream.size(), &targets).ok());
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0].image2.at<cv::Vec3f>(0, 0)[2], 2.5f);
  EXPECT_EQ(targetRecordsStream(targets), stream);
}

TEST(TargetReadersTest, CcdTargetSetRoundTrips) {
  const Bytes stream = ccdTargetsStream(sampleCcdTargets());
  CcdTargetSet set;
  ASSERT_TRUE(decodeCcdTargets(stream.data(), stream.size(), &set).ok());
  EXPECT_EQ(set.scale, 0.5f);
  EXPECT_EQ(set.offset[1], 8u);
  EXPECT_EQ(set.marks2.size(), 2u);
  EXPECT_EQ(ccdTargetsStream(set), stream);
}

TEST(TargetReadersTest, SmallestStreams) {
  const Bytes list = ByteRecordWriter().count(0).bytes();
  // Both outputs start out filled, so the empty lists afterwards prove that a successful decode
  // replaces old content instead of appending to it.
  std::vector<TargetRecord> targets(3);
  ASSERT_TRUE(decodeTargetRecords(list.data(), list.size(), &targets).ok());
  EXPECT_TRUE(targets.empty());

  ByteRecordWriter ccd;
  // The smallest set is a scale, two offset words and five zero counts, one for each patch and
  // mark list.
  ccd.f32(2.0f).u32(0).u32(0).count(0).count(0).count(0).count(0).count(0);
  CcdTargetSet set = sampleCcdTargets();
  ASSERT_TRUE(decodeCcdTargets(ccd.bytes().data(), ccd.bytes().size(), &set).ok());
  EXPECT_EQ(set.scale, 2.0f);
  EXPECT_EQ(set.offset[0], 0u);
  EXPECT_TRUE(set.patches1.empty());
  EXPECT_TRUE(set.marks2.empty());
  EXPECT_TRUE(set.marks3.empty());
}

// A matrix is a type, two dimensions and then its pixels. With dimensions 5 and 0 there are no
// pixel bytes, so PARAM2 must be read straight after the header; skipping any bytes there would
// shift param2 and param3, and index 5 would no longer hold the digit.
TEST(TargetReadersTest, EmptyFirstMatrixIsFollowedByParamTwo) {
  ByteRecordWriter writer;
  writer.count(1).u32(1).u32(2).u32(3).u32(4).u32(5).u32(6).raw("PARAM1..", 8);
  writer.i32(CV_8UC1).i32(5).i32(0).raw("PARAM2..", 8).raw("PARAM3..", 8).matrix(cv::Mat());
  std::vector<TargetRecord> targets;
  ASSERT_TRUE(decodeTargetRecords(writer.bytes().data(), writer.bytes().size(), &targets).ok());
  EXPECT_TRUE(targets.at(0).image1.empty());
  EXPECT_EQ(targets[0].param2[5], '2');
  EXPECT_EQ(targets[0].param3[5], '3');
}

TEST(TargetReadersTest, MalformedStreamsFailAndLeaveTheValue) {
  const Bytes list = targetRecordsStream({sampleTarget(1)});
  struct Case {
    const char* name;
    Bytes stream;
  };
  // The offsets follow the record layout: 4 bytes of list count, 24 for six words and 8 for the
  // first parameter put the matrix type at 36. Another 8 bytes, past the type and the first
  // dimension, lead to the second dimension at 44.
  const Case listCases[] = {
      {"negative count", withI32At(list, 0, -1)},
      {"huge count", withI32At(list, 0, 0x7fffffff)},
      {"bad matrix type", withI32At(list, 4 + 24 + 8, -7)},
      {"matrix past end", withI32At(list, 4 + 24 + 8 + 8, 100000)},
  };
  for (const Case& c : listCases) {
    SCOPED_TRACE(c.name);
    // The old entry must survive the failure. This differs from decodeWindowList, which leaves its
    // output empty when it fails.
    std::vector<TargetRecord> targets(1, sampleTarget(5));
    EXPECT_FALSE(decodeTargetRecords(c.stream.data(), c.stream.size(), &targets).ok());
    EXPECT_EQ(targets.size(), 1u);
  }
}

TEST(TargetReadersTest, FileReadersReplaceTheValueOnlyOnSuccess) {
  pcbtest::TempFolder folder;
  const std::string path = pcbtest::pathTextOf(folder.file("ccd_targets.png"));
  Stamped<CcdTargetSet> member;
  EXPECT_FALSE(readCcdTargets(path.c_str(), &member));  // no file yet
  EXPECT_EQ(member.value.scale, 1.0f);

  writeByteRecordImage(folder.file("ccd_targets.png"), ccdTargetsStream(sampleCcdTargets()));
  ASSERT_TRUE(readCcdTargets(path.c_str(), &member));
  EXPECT_EQ(member.value.marks2.size(), 2u);

  pcbtest::writeTextFile(folder.file("ccd_targets.png"), "garbage");
  EXPECT_FALSE(readCcdTargets(path.c_str(), &member));
  EXPECT_EQ(member.value.marks2.size(), 2u);
  // Zero padding after a short stream reads as empty lists, so break a count instead.
  writeByteRecordImage(folder.file("ccd_targets.png"),
                       ByteRecordWriter().f32(1).u32(0).u32(0).i32(-1).bytes());
  // The scale and offsets of this stream are readable and only the first list count is broken, yet
  // patches1 still holds the entry from the earlier good read, so nothing half-decoded reaches the
  // member.
  EXPECT_FALSE(readCcdTargets(path.c_str(), &member));
  EXPECT_EQ(member.value.patches1.size(), 1u);
}

TEST(TargetReadersTest, TargetListReaderFillsTheStampedValue) {
  pcbtest::TempFolder folder;
  writeTargetFiles(folder.path(), CcdTargetSet(), {sampleTarget(1), sampleTarget(2)});
  Stamped<std::vector<TargetRecord>> registration;
  Stamped<std::vector<TargetRecord>> complement(registration);
  // Four leftover entries make the later emptiness check meaningful: the complement file holds an
  // empty list, and reading it has to clear them.
  complement.value.resize(4);
  const std::string registrationPath =
      pcbtest::pathTextOf(folder.file("registration_targets_x2.png"));
  const std::string complementPath = pcbtest::pathTextOf(folder.file("complement_targets_x2.png"));
  ASSERT_TRUE(readTargetRecords(registrationPath.c_str(), &registration));
  ASSERT_TRUE(readTargetRecords(complementPath.c_str(), &complement));
  ASSERT_EQ(registration.value.size(), 2u);
  EXPECT_EQ(registration.value[1].info[0], 2u);
  EXPECT_TRUE(complement.value.empty());
  EXPECT_FALSE(registration.stamp.loaded);  // the stamp belongs to the change check
  // This variant takes the plain vector and returns the reason. The reason does not name the file
  // here, and the two records read before stay in place.
  const DecodeResult missing =
      readTargetRecordsFile(pcbtest::pathTextOf(folder.file("none.png")), &registration.value);
  EXPECT_EQ(missing.reason(), "no such file");
  EXPECT_EQ(registration.value.size(), 2u);
}

}  // namespace
}  // namespace pcb
