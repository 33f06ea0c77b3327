#pragma once

#include <cstddef>
#include <opencv2/core/types.hpp>
#include <string>

#include "platform/StandardLibraryAbi.h"

namespace pcb {

// What writeSampleDataSet makes.
struct SampleOptions {
  int cameras = 2;  // per-camera files for ccd0 .. ccd(cameras - 1); at least 1
  int scale = 1;    // multiplies the number of windows (600 per unit of scale); at least 1
  std::string outerName = "boardA";
  std::string innerName = "top";
};

// What was written, for the caller to print or to size a benchmark by.
struct SampleSummary {
  std::size_t windows = 0;       // in each reference folder
  std::size_t drillGroups = 0;   // circular drills
  std::size_t drillClasses = 0;  // slots
  std::size_t units = 0;         // repeated regions (step placements)
  cv::Size panelSize;            // pixels of "panel_image.png"
  float pixelsPerUnit = 0.0f;    // the reference scale
};

// Writes a complete synthetic data set under the native folder `root`: the
// six folders with every file of every purpose for the cameras 0 ..
// cameras - 1, and the same reference set in the "Inspect" and "Learn"
// reference folders (version 3.19.2). The board is a panel of 2 x 2 repeated
// units of cells; each cell holds a curved trace, a pad with a trace, a
// drilled ring pad or a slotted pad, drawn into the panel image (copper above
// 128) and described by its windows: one window per cell at scale 1, each
// with parts whose contours are closed curved polygons in window
// coordinates, control points on those contours, a three-point item and a
// feature. Scale S gives 600 * S windows: the panel grows up to 4 x 4 times
// the cells of scale 1 (from scale 16 on), and beyond that a cell carries
// several overlapping windows. The default loads in a fraction of a second;
// scale 100 gives 60,000 windows on a 7808 x 5248 panel.
//
// Deterministic: the same options write the same bytes. Files already under
// `root` are overwritten, others are left alone. The window records are
// built in the process-wide scratch arena, whose chunks serve later sets
// once the records are released.
//
// Throws std::invalid_argument for cameras or scale below 1, and
// std::runtime_error (or the image library's error) when a file cannot be
// written. Not thread-safe against another writer of the same root.
SampleSummary writeSampleDataSet(const std::string& root, const SampleOptions& options);

}  // namespace pcb
