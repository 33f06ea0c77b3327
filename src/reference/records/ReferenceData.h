#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "common/DataFileNames.h"
#include "reference/records/ClassifiedDrills.h"
#include "reference/records/PanelHierarchy.h"
#include "reference/records/PanelInfo.h"
#include "reference/records/ReferenceWindow.h"

// The decoded reference files of one reference folder. Transient: built for
// one load, read by the geometry derivation, then released. During a decode
// each decoder writes only its own members, so decoders may run on separate
// threads over one record.
struct ReferenceData {
  float scale = 0.0f;  // pixels per reference unit; 0 means no scale
  std::uint32_t panelAux = 0;
  std::string version;
  PanelHierarchy hierarchy;
  std::vector<ReferenceWindow> windows;  // files 0 to 5 in order
  // Windows of each window file: those of file f follow the ones of the files
  // before it, so a window's file and its place there can be named.
  std::array<std::size_t, pcb::datafiles::kWindowFileCount> windowFileCounts{};
  std::vector<std::vector<std::vector<cv::Point2f>>> regionGroups;
  std::vector<std::vector<MarkedPolyline>> markedPolylineGroups;
  std::vector<std::vector<cv::Point2f>> outlines;
  std::vector<std::vector<StepPoint>> stepPoints;
  std::vector<std::vector<cv::Point2f>> stepPolygons;
  std::vector<std::uint32_t> stepCodes;
  std::vector<ClassifiedDrill> drills;
  std::vector<DrillClass> drillClasses;
};
