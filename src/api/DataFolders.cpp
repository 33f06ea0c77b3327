#include "api/DataFolders.h"

namespace pcb {

DataFolders makeDataFolders(const std::string& rootFolder, const std::string& outerName,
                            const std::string& innerName) {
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

std::string toWindowsPath(const std::string& folder) {
  std::string text;
  text.reserve(folder.size() + 8);
  for (char c : folder) {
    if (c == '/') {
      text += "\\\\";
    } else {
      text.push_back(c);
    }
  }
  return text;
}

std::string filePathText(const std::string& folder, const std::string& name) {
  return toWindowsPath(folder) + "\\\\" + name;
}

std::string ccdName(int ccdIndex) { return "ccd" + std::to_string(ccdIndex); }

}  // namespace pcb
