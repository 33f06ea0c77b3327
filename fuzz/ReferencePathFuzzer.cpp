// The whole reference path on one set: the panel information, step, drill,
// hierarchy and window streams decoded, the set checked against the load
// budgets, and every set within them derived and labelled on a small panel.
// A blow-up the budgets let through shows as libFuzzer's out-of-memory or
// timeout finding; an allocation failure leaving the derivation as an
// exception is a finding as well.

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "FuzzTarget.h"
#include "ReferencePathInput.h"
#include "common/LoadLimits.h"
#include "geometry/GeometryBudget.h"
#include "geometry/LineComponentLabels.h"
#include "geometry/ReferenceConversion.h"
#include "reference/DrillDecoder.h"
#include "reference/HierarchyDecoder.h"
#include "reference/PanelInfoDecoder.h"
#include "reference/ReferenceSetLoader.h"
#include "reference/WindowDecoder.h"

namespace {

// An eighth of the sample panel, so that the sample's coordinates stay
// within the coordinate bound and its sets reach the derivation.
constexpr int kPanelWidth = 256;
constexpr int kPanelHeight = 176;
// Far below libFuzzer's memory limit, so that an estimate that falls short
// of the real allocation shows as an out-of-memory finding.
constexpr std::uint64_t kGeometryBudget = std::uint64_t{64} << 20;

cv::Mat smallPanel() {
  cv::Mat panel(kPanelHeight, kPanelWidth, CV_8UC1, cv::Scalar(0));
  cv::rectangle(panel, cv::Rect(8, 8, 100, 40), cv::Scalar(255), cv::FILLED);
  cv::circle(panel, cv::Point(180, 120), 30, cv::Scalar(255), cv::FILLED);
  return panel;
}

bool decodeSet(const pcbfuzz::ReferenceStreams& streams, ReferenceData* record) {
  const auto& panel = streams[pcbfuzz::kPanelInfo];
  const auto& step = streams[pcbfuzz::kStepInfo];
  const auto& drills = streams[pcbfuzz::kDrills];
  const auto& hierarchy = streams[pcbfuzz::kHierarchy];
  const auto& windows = streams[pcbfuzz::kWindows];
  std::vector<StepRecord> steps;
  return pcb::decodePanelInfoStream(panel.data(), panel.size(), record).ok() &&
         pcb::readStepInfoStream(step.data(), step.size(), &steps).ok() &&
         pcb::expandSteps(steps, record).ok() &&
         pcb::decodeDrillsStream(drills.data(), drills.size(), &record->drills,
                                 &record->drillClasses)
             .ok() &&
         pcb::decodeHierarchyStream(hierarchy.data(), hierarchy.size(), &record->hierarchy).ok() &&
         pcb::decodeWindowList(windows.data(), windows.size(), &record->windows).ok();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const cv::Mat panel = [] {
    pcb::LoadLimits limits = pcb::loadLimits();
    limits.maxGeometryBytes = kGeometryBudget;
    pcb::setLoadLimits(limits);
    return smallPanel();
  }();
  ReferenceData record;
  if (!decodeSet(pcbfuzz::splitStreams(data, size), &record) || record.scale == 0.0f) return 0;
  pcb::removeClosingControlPoints(&record);
  if (pcb::findGeometryExcess(record, panel.size(), pcb::loadLimits())) return 0;
  ReferenceGeometry geometry;
  try {
    pcb::convertReferenceGeometry(record, panel, &geometry);
    pcb::labelLineComponents(panel, &geometry);
  } catch (const cv::Exception&) {
    // The derivation raises the image library's error for a hierarchy
    // transform that is not 2x3 or an empty polygon to be filled, by design.
  }
  return 0;
}
