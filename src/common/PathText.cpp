/*
 * Builds path texts purely from strings, without looking at the disk.
 */
#include "common/PathText.h"

namespace pcb {

std::string toWindowsPath(const std::string& folder) {
  std::string text;
  // Each '/' grows the text by one character, so up to eight fit without reallocation.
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

// Unlike filePathText, leaves any '/' in the folder text as it is.
std::string recordFilePath(const std::string& folderText, const char* fileName) {
  return folderText + "//" + fileName;
}

}  // namespace pcb
