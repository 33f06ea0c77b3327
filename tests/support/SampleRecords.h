#pragma once

#include <cstdint>
#include <opencv2/core.hpp>

#include "reference/records/ClassifiedDrills.h"
#include "reference/records/PanelHierarchy.h"
#include "reference/records/PanelInfo.h"
#include "reference/records/ReferenceData.h"
#include "reference/records/ReferenceWindow.h"
#include "reference/records/TargetRecords.h"

// Records of every reference encoding with each kind of field filled, empty
// lists and extreme values among them: what the decoder tests round-trip,
// corrupt and truncate.
namespace pcbtest {

ReferenceWindow sampleWindow(std::uint32_t id);
ReferenceData samplePanel();

// A step point of kind 4 at (x, y) with the extra values 1 to 4.
StepPoint stepPoint(float x, float y);

// The 2x3 double matrix that moves by (dx, dy).
cv::Mat affine(double dx, double dy);

// Named "step", with codes, two points, a polygon, three placements (at 0,
// 10/5 and 20/0), one extent block and one region group.
StepRecord sampleStep();

PanelHierarchy sampleHierarchy();
ClassifiedDrill sampleDrill();
DrillClass sampleClass();
TargetRecord sampleTarget(std::uint32_t first);
CcdTargetSet sampleCcdTargets();

}  // namespace pcbtest
