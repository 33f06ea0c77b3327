/*
 * Checks how panel and step records are decoded from byte streams, how steps are expanded over
 * their placements, and how a folder's two files are combined into one `ReferenceData`. Sample
 * records are encoded to bytes and either decoded directly or written as record images for
 * `decodePanelInfo` to read. The expansion tests pass `StepRecord` values straight to
 * `expandSteps`, without any stream. The failure tests also check the record afterwards, because a
 * failed decode or expansion must not leave part of its result behind.
 */
#include <gtest/gtest.h>

#include "common/LoadLimits.h"
#include "reference/PanelInfoDecoder.h"
#include "support/SampleRecords.h"
#include "support/ScopedLoadLimits.h"
#include "support/TempFolder.h"
#include "testing/ByteRecordWriter.h"

namespace pcb {
namespace {

using pcbtest::affine;
using pcbtest::samplePanel;
using pcbtest::sampleStep;
using pcbtest::stepPoint;

// Encoding the decoded record again and comparing the bytes covers the fields that are not checked
// one by one. The single values guard against an encoder and decoder that agree on the same
// mistake.
TEST(PanelInfoDecoderTest, PanelStreamRoundTrips) {
  const Bytes stream = panelInfoStream(samplePanel());
  ReferenceData record;
  ASSERT_TRUE(decodePanelInfoStream(stream.data(), stream.size(), &record).ok());
  EXPECT_EQ(record.scale, 2.5f);
  EXPECT_EQ(record.panelAux, 0x01020304u);
  // The mark is compared as a signed 32-bit value, so a negative one has to keep its bits through
  // the stream.
  EXPECT_EQ(static_cast<std::int32_t>(record.markedPolylineGroups.at(0).at(0).mark), -3);
  EXPECT_EQ(panelInfoStream(record), stream);
}

// The second step is default-constructed, so the stream also has to carry a record nobody filled
// in and keep its place after a full one.
TEST(PanelInfoDecoderTest, StepStreamRoundTrips) {
  const Bytes stream = stepInfoStream({sampleStep(), StepRecord()});
  std::vector<StepRecord> steps;
  ASSERT_TRUE(readStepInfoStream(stream.data(), stream.size(), &steps).ok());
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].points[0].extra[3], 4.0f);
  EXPECT_EQ(steps[0].extents[0][15], 16);
  EXPECT_EQ(stepInfoStream(steps), stream);
}

// The sample step has three placements and four codes. Each placement yields one point array, one
// polygon and a full copy of the codes, hence 3, 3 and 3 x 4 = 12.
TEST(PanelInfoDecoderTest, StepExpandsOverItsPlacements) {
  ReferenceData record;
  ASSERT_TRUE(expandSteps({sampleStep()}, &record).ok());
  ASSERT_EQ(record.stepPoints.size(), 3u);
  EXPECT_EQ(record.stepPolygons.size(), 3u);
  EXPECT_EQ(record.stepCodes.size(), 12u);
  EXPECT_EQ(record.stepPoints[0][0].x, 2.0f);
  const StepPoint& moved = record.stepPoints[1][0];
  EXPECT_EQ(moved.x, 12.0f);
  EXPECT_EQ(moved.y, 8.0f);
  // A placement maps only the coordinates; the other members of a point have to arrive with the
  // moved copy.
  EXPECT_EQ(moved.kind, 4);
  EXPECT_EQ(moved.extra[2], 3.0f);
  EXPECT_EQ(record.stepPolygons[2][1], cv::Point2f(21, 0));
}

// The two steps have different numbers of placements, polygons and codes, so a result grouped in
// another order cannot match by chance.
TEST(PanelInfoDecoderTest, ExpansionKeepsStepOrderThenPlacementOrder) {
  StepRecord first;
  first.codes = {7, 8};
  first.points = {stepPoint(1, 1)};
  first.polygons = {{{0, 0}}, {{1, 0}}};
  first.placements = {affine(0, 0), affine(10, 0), affine(20, 0)};
  StepRecord second;
  second.codes = {9};
  second.points = {stepPoint(5, 5)};
  second.polygons = {{{5, 0}}};
  second.placements = {affine(0, 0), affine(0, 100)};
  ReferenceData record;
  ASSERT_TRUE(expandSteps({first, second}, &record).ok());

  std::vector<float> pointXs;
  std::vector<float> pointYs;
  for (const auto& points : record.stepPoints) {
    ASSERT_EQ(points.size(), 1u);
    pointXs.push_back(points[0].x);
    pointYs.push_back(points[0].y);
  }
  // The first step's x of 1 is shifted by 0, 10 and 20 to give 1, 11 and 21. The second step then
  // gives 5 twice, as its placements differ only in y, where 5 becomes 105.
  EXPECT_EQ(pointXs, (std::vector<float>{1, 11, 21, 5, 5}));
  EXPECT_EQ(pointYs, (std::vector<float>{1, 1, 1, 5, 105}));
  // Both polygons of a step are written for one placement before the next placement starts: x of 0
  // and 1, then 10 and 11, then 20 and 21.
  const std::vector<std::vector<cv::Point2f>> polygons = {
      {{0, 0}}, {{1, 0}}, {{10, 0}}, {{11, 0}}, {{20, 0}}, {{21, 0}}, {{5, 0}}, {{5, 100}}};
  EXPECT_EQ(record.stepPolygons, polygons);
  EXPECT_EQ(record.stepCodes, (std::vector<std::uint32_t>{7, 8, 7, 8, 7, 8, 9, 9}));
}

// Without placements the geometry is still written once, while the codes, which are repeated per
// placement, come out empty. A step without points adds no empty point arrays, yet its polygons
// and codes are still repeated.
TEST(PanelInfoDecoderTest, ExpansionCountsFollowPlacementsAndGeometry) {
  struct Case {
    const char* name;
    bool points;
    std::size_t placements;
    std::size_t pointArrays;
    std::size_t polygons;
    std::size_t codes;
  };
  const Case cases[] = {
      {"no placements", true, 0, 1, 1, 0},
      {"one placement", true, 1, 1, 1, 4},
      {"no points, three placements", false, 3, 0, 3, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StepRecord step = sampleStep();
    if (!c.points) step.points.clear();
    // The sample has three placements, so this only shortens the list or leaves it alone. Growing
    // it would add empty matrices, which are refused beyond index 0.
    step.placements.resize(c.placements);
    ReferenceData record;
    ASSERT_TRUE(expandSteps({step}, &record).ok());
    EXPECT_EQ(record.stepPoints.size(), c.pointArrays);
    EXPECT_EQ(record.stepPolygons.size(), c.polygons);
    EXPECT_EQ(record.stepCodes.size(), c.codes);
  }
}

// A 2x2 matrix has no translation column and is applied as it is: (2, 3) becomes x = 0*2 - 1*3 =
// -3 and y = 1*2 + 0*3 = 2. The matrix in front of it may be empty because placement 0 is not
// applied.
TEST(PanelInfoDecoderTest, LinearFloatPlacementIsApplied) {
  StepRecord step;
  step.points = {stepPoint(2, 3)};
  step.placements = {cv::Mat(), (cv::Mat_<float>(2, 2) << 0, -1, 1, 0)};
  ReferenceData record;
  ASSERT_TRUE(expandSteps({step}, &record).ok());
  EXPECT_EQ(record.stepPoints.at(1).at(0).x, -3.0f);
  EXPECT_EQ(record.stepPoints.at(1).at(0).y, 2.0f);
}

// Shape, depth, channel count and emptiness are each wrong in one case. All of them must give the
// same reason, which names the step by its index.
TEST(PanelInfoDecoderTest, PlacementThatCannotMapPointsFailsTheExpansion) {
  struct Case {
    const char* name;
    cv::Mat placement;
  };
  const Case cases[] = {
      {"three rows", cv::Mat::eye(3, 3, CV_64F)},
      {"one column", cv::Mat::zeros(2, 1, CV_64F)},
      {"eight bit", cv::Mat::zeros(2, 3, CV_8U)},
      {"two channels", cv::Mat::zeros(2, 3, CV_32FC2)},
      {"empty", cv::Mat()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StepRecord step = sampleStep();
    // The bad matrix has to stand at index 1, since at index 0 it would not be looked at.
    step.placements = {affine(0, 0), c.placement};
    ReferenceData record;
    const DecodeResult result = expandSteps({step}, &record);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.reason(), "step 0: bad placement matrix");
    // The good placement in front of the bad one must leave nothing in the record either.
    EXPECT_TRUE(record.stepPoints.empty());
    EXPECT_TRUE(record.stepCodes.empty());
  }
}

// A 3x3 8-bit matrix is refused at any later index. At index 0 it passes and still counts as one
// placement, so the points are written once, unmoved.
TEST(PanelInfoDecoderTest, PlacementZeroIsNeverApplied) {
  StepRecord step = sampleStep();
  step.placements = {cv::Mat::zeros(3, 3, CV_8U)};
  ReferenceData record;
  EXPECT_TRUE(expandSteps({step}, &record).ok());
  EXPECT_EQ(record.stepPoints.size(), 1u);
}

TEST(PanelInfoDecoderTest, FolderDecodeReadsPanelThenSteps) {
  pcbtest::TempFolder folder;
  writeByteRecordImage(folder.file("reference_panel_info.png"), panelInfoStream(samplePanel()));
  writeByteRecordImage(folder.file("reference_step_info.png"), stepInfoStream({sampleStep()}));
  ReferenceData record;
  ASSERT_TRUE(decodePanelInfo(pcbtest::pathTextOf(folder.path()), &record).ok());
  EXPECT_EQ(record.scale, 2.5f);
  EXPECT_EQ(record.outlines.size(), 1u);
  EXPECT_EQ(record.stepPoints.size(), 3u);
  EXPECT_EQ(record.stepCodes.size(), 12u);
}

// The step file is valid in both attempts, so the failure can only come from the panel file: first
// absent, then present with no bytes.
TEST(PanelInfoDecoderTest, AnUnreadablePanelFileFailsAndWritesNothing) {
  pcbtest::TempFolder folder;
  writeByteRecordImage(folder.file("reference_step_info.png"), stepInfoStream({sampleStep()}));
  ReferenceData record;
  const DecodeResult missing = decodePanelInfo(pcbtest::pathTextOf(folder.path()), &record);
  EXPECT_EQ(missing.reason(), "reference_panel_info.png: no such file");
  pcbtest::writeTextFile(folder.file("reference_panel_info.png"), "");
  const DecodeResult empty = decodePanelInfo(pcbtest::pathTextOf(folder.path()), &record);
  EXPECT_EQ(empty.reason(), "reference_panel_info.png: not a readable image");
  // The sample panel's scale is 2.5, so a zero here means that nothing reached the record.
  EXPECT_EQ(record.scale, 0.0f);
  EXPECT_TRUE(record.stepPoints.empty());
}

// A step file may be absent, but one that exists has to decode. The panel file is valid here, so
// its scale must be held back until the steps have succeeded too.
TEST(PanelInfoDecoderTest, AStepFileThatIsThereButUndecodableFailsTheDecode) {
  pcbtest::TempFolder folder;
  writeByteRecordImage(folder.file("reference_panel_info.png"), panelInfoStream(samplePanel()));
  pcbtest::writeTextFile(folder.file("reference_step_info.png"), "not a png");
  ReferenceData record;
  const DecodeResult result = decodePanelInfo(pcbtest::pathTextOf(folder.path()), &record);
  EXPECT_EQ(result.reason(), "reference_step_info.png: not a readable image");
  EXPECT_EQ(record.scale, 0.0f);
}

// The step file is optional: without it the decode succeeds with the panel's values alone.
TEST(PanelInfoDecoderTest, MissingStepFileLeavesStepMembersEmpty) {
  pcbtest::TempFolder folder;
  writeByteRecordImage(folder.file("reference_panel_info.png"), panelInfoStream(samplePanel()));
  ReferenceData record;
  ASSERT_TRUE(decodePanelInfo(pcbtest::pathTextOf(folder.path()), &record).ok());
  EXPECT_EQ(record.scale, 2.5f);
  EXPECT_TRUE(record.stepPoints.empty());
  EXPECT_TRUE(record.stepCodes.empty());
}

// This step file is a readable record image whose content is wrong, so the reason comes from the
// stream decoder, prefixed with the file name. The -2 is read as the number of steps.
TEST(PanelInfoDecoderTest, MalformedStepFileFailsAndWritesNothing) {
  pcbtest::TempFolder folder;
  writeByteRecordImage(folder.file("reference_panel_info.png"), panelInfoStream(samplePanel()));
  writeByteRecordImage(folder.file("reference_step_info.png"), ByteRecordWriter().i32(-2).bytes());
  ReferenceData record;
  const DecodeResult result = decodePanelInfo(pcbtest::pathTextOf(folder.path()), &record);
  EXPECT_EQ(result.reason(), "reference_step_info.png: step list: negative count");
  EXPECT_EQ(record.scale, 0.0f);
  EXPECT_TRUE(record.outlines.empty());
}

TEST(PanelInfoDecoderTest, MalformedCountsFail) {
  const Bytes steps = stepInfoStream({sampleStep()});
  // count, name length and name, then the code count.
  const std::size_t codeCount = 4 + 8 + 4;
  // From offset 16 this skips the four-byte code count and the sample's four codes of four bytes
  // each, which gives 16 + 4 + 16 = 36.
  const std::size_t pointCount = codeCount + 4 + 4 * 4;
  struct Case {
    const char* name;
    Bytes stream;
  };
  // Each case overwrites one count and leaves the other bytes as they are. The huge counts promise
  // far more elements than the few bytes behind them can hold.
  const Case cases[] = {
      {"negative step count", withI32At(steps, 0, -1)},
      {"huge step count", withI32At(steps, 0, 0x7fffffff)},
      {"negative code count", withI32At(steps, codeCount, -1)},
      {"huge point count", withI32At(steps, pointCount, 0x10000000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<StepRecord> decoded;
    EXPECT_FALSE(readStepInfoStream(c.stream.data(), c.stream.size(), &decoded).ok());
  }
}

// A few kilobytes of step file can ask for N points times M placements: the
// expansion is refused before anything is expanded, at the step that takes
// it beyond the geometry budget, and leaves the record as it was.
TEST(PanelInfoDecoderTest, AnExpansionBeyondTheGeometryBudgetFailsAndWritesNothing) {
  // The limits in force are copied so that only the geometry budget changes, to 1 << 20 = 1048576
  // bytes.
  LoadLimits limits = loadLimits();
  limits.maxGeometryBytes = 1 << 20;
  const pcbtest::ScopedLoadLimits scoped(limits);
  StepRecord small = sampleStep();
  // Small as a record but large once expanded: 100 placements of 1000 points and 10 polygon points
  // make 101000 points.
  StepRecord large;
  large.points.resize(1000);
  large.polygons = {std::vector<cv::Point2f>(10)};
  large.placements.assign(100, cv::Mat::eye(2, 3, CV_32F));
  struct Case {
    const char* name;
    std::vector<StepRecord> steps;
    const char* reason;
  };
  const Case cases[] = {
      {"within the budget", {small, small}, ""},
      {"one step beyond it",
       {small, large},
       "step 1: 1000 points and 10 polygon points x 100 placements take the expansion beyond the "
       "geometry budget (PCB_MAX_GEOMETRY_BYTES)"},
      {"steps beyond it together",
       std::vector<StepRecord>(40,
                               [] {
                                 // One placement of 1000 points fits easily, so only the running
                                 // total over the steps can refuse these forty. Steps 0 to 36 fit
                                 // and step 37 does not, which puts a point at about 28 bytes: 37
                                 // x 28000 = 1036000, while 38 x 28000 = 1064000.
                                 StepRecord step;
                                 step.points.resize(1000);
                                 step.placements.assign(1, cv::Mat::eye(2, 3, CV_32F));
                                 return step;
                               }()),
       "step 37: 1000 points and 0 polygon points x 1 placements take the expansion beyond the "
       "geometry budget (PCB_MAX_GEOMETRY_BYTES)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReferenceData record;
    // A value already in the record shows that a refusal leaves earlier content alone instead of
    // clearing it.
    record.stepCodes = {7};
    const DecodeResult result = expandSteps(c.steps, &record);
    EXPECT_EQ(c.reason, result.reason());
    if (!result.ok()) {
      EXPECT_EQ(std::vector<std::uint32_t>{7}, record.stepCodes);
    }
  }
}

}  // namespace
}  // namespace pcb
