#pragma once

#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>
#include <string>

#include "../common/LoadStamp.h"
#include "../common/ScratchArena.h"
#include "../reference/records/PanelInfo.h"
#include "DrillGeometry.h"
#include "RegionTemplate.h"
#include "WindowGeometry.h"

// The mask of one region group, clipped to the panel image.
struct RegionMask {
  cv::Point origin;  // panel pixel of the mask's top-left pixel; (0, 0) when empty
  cv::Mat mask;      // 8-bit: 255 inside the group, 0 elsewhere and in exclusion holes
};

// The reference set in panel-image pixels, derived from the decoded reference
// records by `pcb::convertReferenceGeometry` and `pcb::labelLineComponents`. All lists
// allocate from the scratch arena; images are shared on copy.
struct ReferenceGeometry {
  LoadStamp stamp;                        // written by the reference loader only
  std::string generation;                 // of the manifest a sealed set loaded with; else empty
  float scale = 0.0f;                     // pixels per reference unit
  float scalePerMm = 0.0f;                // scale / 25.4
  ScratchVector<RegionMask> regionMasks;  // one per region group
  cv::Mat valueImage;  // panel-image size: 128, or 128 + mark inside a marked polyline
  ScratchVector<RegionTemplate> regionTemplates;
  ScratchVector<WindowGeometry> windows;  // one per reference window
  ScratchVector<DrillGeometry> drills;    // drill groups, then drill classes
  ScratchVector<StepPoint> stepPoints;    // all groups concatenated, floats scaled
  ScratchVector<ScratchVector<cv::Point2f>> stepPolygons;
};
