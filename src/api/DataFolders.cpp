/*
 * Joins strings into the folder paths of one data set and never touches the disk, so a missing
 * folder goes unnoticed here.
 */
#include "api/DataFolders.h"

namespace pcb {

DataFolders makeDataFolders(const std::string& rootFolder, const std::string& outerName,
                            const std::string& innerName) {
  using namespace datafolders;
  const std::string names = "/" + outerName + "/" + innerName;
  // Ends in a slash so that a set name can follow directly: root "D:/d" with names "A" and "B"
  // gives "D:/d/Reference/A/B/Inspect".
  const std::string reference = rootFolder + "/" + kReference + names + "/";
  DataFolders folders;
  folders.calibrationFolder = rootFolder + "/" + kCalibration;
  folders.inspectReferenceFolder = reference + kInspectSet;
  folders.learnReferenceFolder = reference + kLearnSet;
  folders.settingsFolder = rootFolder + "/" + kSettings + names;
  folders.globalSettingsFolder = rootFolder + "/" + kGlobalSettings;
  folders.learnResultFolder = rootFolder + "/" + kLearnResult + names;
  return folders;
}

}  // namespace pcb
