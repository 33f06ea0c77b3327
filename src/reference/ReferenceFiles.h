#pragma once

// The file names of a reference folder. Each byte-record file is named once,
// beside its layout (versionlayout::kFile and the others); this adds the two
// images, the window file of an index and the lists of files that the
// loader, the test-data writer and the tool walk, so no name is spelt twice.

#include <string>
#include <vector>

#include "PCBOfflineDataExport.h"

namespace pcb::referencefiles {

// Pixel images, not byte records: the binarised panel and the critical areas.
constexpr const char* kPanelImageFile = "panel_image.png";
constexpr const char* kPanelCriticalImageFile = "panel_critical_image.png";

// "reference_window_<index>.png", for index 0 to windowlayout::kFileCount - 1.
// Exported for the sample library, which writes the window files.
PCBOFFLINEDATA_EXPORT std::string windowFileName(int index);

// The nine files whose presence and write times make up a reference set's
// change keys, in key order: hierarchy, panel information, version, window
// files 0 to 5. Step information and drills are decoded but are no keys.
const std::vector<std::string>& changeKeyFiles();

// Every file of a reference folder: the three target files, the panel and
// the critical image, the nine change-key files, the step information and
// the classified drills.
const std::vector<std::string>& allFiles();

}  // namespace pcb::referencefiles
