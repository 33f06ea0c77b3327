#include <gtest/gtest.h>

#include "reference/DrillDecoder.h"
#include "reference/HierarchyDecoder.h"
#include "reference/PanelInfoDecoder.h"
#include "reference/TargetReaders.h"
#include "reference/VersionFile.h"
#include "reference/WindowDecoder.h"
#include "support/SampleRecords.h"
#include "testing/ByteRecordWriter.h"

namespace pcb {
namespace {

// Each decodes into a fresh output and, where the decode fails, checks that
// the output kept what a failed decode must leave.
template <class Out, DecodeResult (*decode)(const std::uint8_t*, std::size_t, Out*)>
DecodeResult decodeFresh(const std::uint8_t* data, std::size_t size) {
  Out out;
  return decode(data, size, &out);
}

constexpr auto decodeFreshWindows = decodeFresh<std::vector<ReferenceWindow>, decodeWindowList>;
constexpr auto decodeFreshHierarchy = decodeFresh<PanelHierarchy, decodeHierarchyStream>;
constexpr auto decodeFreshTargets = decodeFresh<std::vector<TargetRecord>, decodeTargetRecords>;

DecodeResult decodeFreshPanel(const std::uint8_t* data, std::size_t size) {
  ReferenceData out;
  const DecodeResult result = decodePanelInfoStream(data, size, &out);
  if (!result.ok()) {
    EXPECT_EQ(out.scale, 0.0f);
  }
  return result;
}

// Reads into `steps`, which a failed read must leave empty.
DecodeResult readSteps(const std::uint8_t* data, std::size_t size, std::vector<StepRecord>* steps) {
  const DecodeResult result = readStepInfoStream(data, size, steps);
  if (!result.ok()) {
    EXPECT_TRUE(steps->empty());
  }
  return result;
}

DecodeResult readFreshSteps(const std::uint8_t* data, std::size_t size) {
  std::vector<StepRecord> steps;
  return readSteps(data, size, &steps);
}

// A step list that reads is expanded too, so that damaged placements reach
// the expansion.
DecodeResult expandFreshSteps(const std::uint8_t* data, std::size_t size) {
  std::vector<StepRecord> steps;
  const DecodeResult result = readSteps(data, size, &steps);
  if (!result.ok()) {
    return result;
  }
  ReferenceData out;
  return expandSteps(steps, &out);
}

DecodeResult decodeFreshDrills(const std::uint8_t* data, std::size_t size) {
  std::vector<ClassifiedDrill> drills;
  std::vector<DrillClass> classes;
  return decodeDrillsStream(data, size, &drills, &classes);
}

DecodeResult decodeFreshCcdTargets(const std::uint8_t* data, std::size_t size) {
  CcdTargetSet out;
  const DecodeResult result = decodeCcdTargets(data, size, &out);
  if (!result.ok()) {
    EXPECT_EQ(out.scale, 1.0f);
  }
  return result;
}

DecodeResult decodeFreshVersion(const std::uint8_t* data, std::size_t size) {
  std::string out = "kept";
  const DecodeResult result = decodeVersionStream(data, size, &out);
  if (!result.ok()) {
    EXPECT_EQ(out, "kept");
  }
  return result;
}

struct DecoderCase {
  const char* name;
  Bytes valid;
  DecodeResult (*decode)(const std::uint8_t*, std::size_t);
};

// Every decoder twice: over a small stream with the odd shapes (a float
// placement, a 16-bit patch) and over the fullest sample record; the step
// lists both alone and with their expansion.
std::vector<DecoderCase> decoderCases() {
  ReferenceWindow window;
  window.parts.emplace_back();
  window.parts[0].contour = {{1, 1}, {2, 2}};
  window.parts[0].items.emplace_back();
  window.features.emplace_back();
  window.features[0].polygons.push_back({{3, 3}});
  ReferenceData panel;
  panel.scale = 1.0f;
  panel.regionGroups = {{{{0, 0}}}};
  panel.markedPolylineGroups = {{MarkedPolyline{1, {{1, 1}}}}};
  StepRecord step;
  step.name = "s";
  step.points.emplace_back();
  step.placements = {cv::Mat::eye(2, 3, CV_64F), cv::Mat::eye(2, 3, CV_32F)};
  step.extents.emplace_back();
  PanelHierarchy hierarchy;
  hierarchy.basicInfos["r"] = BasicInfo{"t", 2, {{{1, 1}}}};
  HierarchyNode node;
  node.transform = cv::Mat::eye(2, 3, CV_64F);
  node.children["c"].emplace_back();
  hierarchy.nodes["n"] = {node};
  DrillClass drillClass;
  drillClass.circles.emplace_back();
  drillClass.shapes.emplace_back();
  TargetRecord target;
  target.image1 = cv::Mat::ones(2, 2, CV_8UC1);
  CcdTargetSet ccd;
  ccd.patches2.push_back(TargetPatch{cv::Mat::ones(1, 3, CV_16SC1), {}, 1});
  ccd.marks1.emplace_back();

  using namespace pcbtest;
  return {
      {"windows", windowFileStream({window}), decodeFreshWindows},
      {"sample windows", windowFileStream({sampleWindow(1)}), decodeFreshWindows},
      {"panel", panelInfoStream(panel), decodeFreshPanel},
      {"sample panel", panelInfoStream(samplePanel()), decodeFreshPanel},
      {"expanded steps", stepInfoStream({step}), expandFreshSteps},
      {"steps", stepInfoStream({step}), readFreshSteps},
      {"sample steps", stepInfoStream({sampleStep()}), readFreshSteps},
      {"expanded sample steps", stepInfoStream({sampleStep()}), expandFreshSteps},
      {"hierarchy", hierarchyStream(hierarchy), decodeFreshHierarchy},
      {"sample hierarchy", hierarchyStream(sampleHierarchy()), decodeFreshHierarchy},
      {"drills", drillsStream({ClassifiedDrill()}, {drillClass}), decodeFreshDrills},
      {"sample drills", drillsStream({sampleDrill()}, {sampleClass()}), decodeFreshDrills},
      {"target list", targetRecordsStream({target}), decodeFreshTargets},
      {"sample target list", targetRecordsStream({sampleTarget(1)}), decodeFreshTargets},
      {"ccd targets", ccdTargetsStream(ccd), decodeFreshCcdTargets},
      {"sample ccd targets", ccdTargetsStream(sampleCcdTargets()), decodeFreshCcdTargets},
      {"version", versionStream(3, 19, 0), decodeFreshVersion},
  };
}

// A stream that ends early, at any byte, must fail and say why.
TEST(StreamCorruptionTest, EveryTruncatedPrefixFailsWithAReason) {
  for (const DecoderCase& c : decoderCases()) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.decode(c.valid.data(), c.valid.size()).ok());
    for (std::size_t length = 0; length < c.valid.size(); ++length) {
      SCOPED_TRACE(length);
      const Bytes prefix = truncated(c.valid, length);
      const DecodeResult result = c.decode(prefix.data(), prefix.size());
      EXPECT_FALSE(result.ok());
      EXPECT_FALSE(result.reason().empty());
    }
  }
}

// Every byte of every stream, set to values that make large, negative or
// odd counts, lengths and types: each decode must end with a result and
// never read outside its exactly-sized buffer (the sanitizer build checks).
TEST(StreamCorruptionTest, CorruptedBytesNeverEscapeTheBuffer) {
  for (const DecoderCase& c : decoderCases()) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.decode(c.valid.data(), c.valid.size()).ok());
    for (std::size_t at = 0; at < c.valid.size(); ++at) {
      for (std::uint8_t value : {0x00, 0x01, 0x7f, 0x80, 0xff}) {
        const Bytes corrupted = withByteAt(c.valid, at, value);
        const DecodeResult result = c.decode(corrupted.data(), corrupted.size());
        if (!result.ok()) {
          EXPECT_FALSE(result.reason().empty());
        }
      }
    }
  }
}

}  // namespace
}  // namespace pcb
