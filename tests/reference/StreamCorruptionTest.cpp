#include <gtest/gtest.h>

#include <functional>

#include "reference/DrillDecoder.h"
#include "reference/HierarchyDecoder.h"
#include "reference/PanelInfoDecoder.h"
#include "reference/TargetReaders.h"
#include "reference/VersionFile.h"
#include "reference/WindowDecoder.h"
#include "support/ByteRecordWriter.h"

namespace pcb {
namespace {

using pcbtest::Bytes;
using Decoder = std::function<DecodeResult(const std::uint8_t*, std::size_t)>;

struct DecoderCase {
  const char* name;
  Bytes valid;
  Decoder decode;
};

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

  std::vector<DecoderCase> cases;
  cases.push_back({"windows", pcbtest::windowFileStream({window}), [](auto data, auto size) {
                     std::vector<ReferenceWindow> out;
                     return decodeWindowList(data, size, &out);
                   }});
  cases.push_back({"panel", pcbtest::panelInfoStream(panel), [](auto data, auto size) {
                     ReferenceData out;
                     return decodePanelInfoStream(data, size, &out);
                   }});
  cases.push_back({"steps", pcbtest::stepInfoStream({step}), [](auto data, auto size) {
                     std::vector<StepRecord> steps;
                     ReferenceData out;
                     const DecodeResult result = readStepInfoStream(data, size, &steps);
                     return result.ok() ? expandSteps(steps, &out) : result;
                   }});
  cases.push_back({"hierarchy", pcbtest::hierarchyStream(hierarchy), [](auto data, auto size) {
                     PanelHierarchy out;
                     return decodeHierarchyStream(data, size, &out);
                   }});
  cases.push_back({"drills", pcbtest::drillsStream({ClassifiedDrill()}, {drillClass}),
                   [](auto data, auto size) {
                     std::vector<ClassifiedDrill> drills;
                     std::vector<DrillClass> classes;
                     return decodeDrillsStream(data, size, &drills, &classes);
                   }});
  cases.push_back({"target list", pcbtest::targetRecordsStream({target}), [](auto data, auto size) {
                     std::vector<TargetRecord> out;
                     return decodeTargetRecords(data, size, &out);
                   }});
  cases.push_back({"ccd targets", pcbtest::ccdTargetsStream(ccd), [](auto data, auto size) {
                     CcdTargetSet out;
                     return decodeCcdTargets(data, size, &out);
                   }});
  cases.push_back({"version", pcbtest::versionStream(3, 19, 0), [](auto data, auto size) {
                     std::string out;
                     return decodeVersionStream(data, size, &out);
                   }});
  return cases;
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
        Bytes corrupted = c.valid;
        corrupted[at] = value;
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
