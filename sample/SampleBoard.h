#pragma once

#include <array>
#include <cstddef>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "reference/records/ReferenceData.h"
#include "reference/records/TargetRecords.h"
#include "testing/ByteRecordWriter.h"

namespace pcb {

// The synthetic board of the sample data set, in memory: the encoded
// streams of the reference records, encoded once for both reference folders,
// the panel members the summary reports, the panel and critical images, and
// the alignment targets.
struct SampleBoard {
  ReferenceRecordStreams streams;
  ReferenceData panel;  // scale, region groups, marks, outlines, hierarchy, drills; no windows
  std::size_t windows = 0;
  std::size_t units = 0;
  cv::Mat panelImage;     // 8-bit grayscale: copper 190 on laminate 60, holes 15
  cv::Mat criticalImage;  // 8-bit grayscale
  CcdTargetSet ccdTargets;
  std::vector<TargetRecord> registrationTargets;
  std::vector<TargetRecord> complementTargets;
};

// Builds the board for a scale of at least 1 (see writeSampleDataSet).
// Deterministic, whatever the number of threads it builds on. Builds its
// windows in the scratch arena.
SampleBoard buildSampleBoard(int scale);

// Writes the eleven reference files, the three target files and the two
// panel images of `board` into each of the native folders, creating them:
// the same bytes into each.
void writeSampleReferenceFolders(const std::vector<std::string>& nativeFolders,
                                 const SampleBoard& board, const std::array<int, 3>& version);

}  // namespace pcb
