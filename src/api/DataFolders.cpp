/*
 * Builds the folder paths of a data set from strings alone, without touching the disk.
 */
#include "api/DataFolders.h"

namespace pcb {

DataFolders makeDataFolders(const std::string& rootFolder, const std::string& outerName,
                            const std::string& innerName) {
  // Names "A" and "B" under root "/d" give "/d/Reference/A/B/Inspect"; the calibration and global
  // settings paths omit them.
  const std::string names = "/" + outerName + "/" + innerName;
  DataFolders folders;
  folders.calibrationFolder = rootFolder + "/Calibration";
  folders.inspectReferenceFolder = rootFolder + "/Reference" + names + "/Inspect";
  folders.learnReferenceFolder = rootFolder + "/Reference" + names + "/Learn";
  folders.settingsFolder = rootFolder + "/Settings" + names;
  folders.globalSettingsFolder = rootFolder + "/GlobalSettings";
  folders.learnResultFolder = rootFolder + "/Learn" + names;
  return folders;
}

}  // namespace pcb
