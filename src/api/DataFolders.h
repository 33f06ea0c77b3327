#pragma once

#include <string>

#include "../platform/LibraryExport.h"

namespace pcb {

// The names of a data set's folders, each spelt once: below the root the
// calibration and global settings folders, and the reference, settings and
// learn result trees of OUTER/INNER; a reference tree holds the inspect and
// the learn set.
namespace datafolders {
constexpr const char* kCalibration = "Calibration";
constexpr const char* kGlobalSettings = "GlobalSettings";
constexpr const char* kReference = "Reference";
constexpr const char* kSettings = "Settings";
constexpr const char* kLearnResult = "Learn";
constexpr const char* kInspectSet = "Inspect";
constexpr const char* kLearnSet = "Learn";
}  // namespace datafolders

// The six data folders of one data set, derived from the facade's three
// constructor strings by plain concatenation: nothing is trimmed, normalised
// or validated, and separators inside the strings stay as the caller wrote
// them.
struct DataFolders {
  std::string calibrationFolder;
  std::string inspectReferenceFolder;
  std::string learnReferenceFolder;
  std::string settingsFolder;
  std::string globalSettingsFolder;
  std::string learnResultFolder;
};

// Exported for the sample library, which writes a set into these folders.
PCBOFFLINEDATA_EXPORT DataFolders makeDataFolders(const std::string& rootFolder,
                                                  const std::string& outerName,
                                                  const std::string& innerName);

}  // namespace pcb
