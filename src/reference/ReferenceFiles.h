#pragma once

// The lists of a reference folder's files that the loader, the test-data
// writer and the tool walk. The names themselves are spelt once, in
// common/DataFileNames.h; each layout refers to its file's (versionlayout::kFile
// and the others).

#include <string>
#include <vector>

#include "common/DataFileNames.h"

namespace pcb::referencefiles {

constexpr const char* kPanelImageFile = datafiles::kPanelImage;
constexpr const char* kPanelCriticalImageFile = datafiles::kPanelCriticalImage;
constexpr const char* kManifestFile = datafiles::kReferenceManifest;

// "reference_window_<index>.png", for index 0 to windowlayout::kFileCount - 1.
using datafiles::windowFileName;

// The nine files whose presence and write times make up a reference set's
// change keys, in key order: hierarchy, panel information, version, window
// files 0 to 5. Step information and drills are decoded but are no keys.
const std::vector<std::string>& changeKeyFiles();

// Every file of a reference folder: the three target files, the panel and
// the critical image, the nine change-key files, the step information and
// the classified drills.
const std::vector<std::string>& allFiles();

}  // namespace pcb::referencefiles
