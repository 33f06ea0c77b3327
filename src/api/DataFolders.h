#pragma once

#include <string>

namespace pcb {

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

DataFolders makeDataFolders(const std::string& rootFolder, const std::string& outerName,
                            const std::string& innerName);

}  // namespace pcb
