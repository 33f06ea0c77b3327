#pragma once

// The library's path texts: how a folder and a file name become the text
// that the log shows, the change check keys on and the platform layer maps
// to a native path. Every subsystem builds its paths through these.

#include <string>

#include "../platform/LibraryExport.h"

namespace pcb {

// The folder's path text: every '/' replaced by two backslashes; everything
// else, backslashes included, unchanged.
std::string toWindowsPath(const std::string& folder);

// toWindowsPath(folder) + two backslashes + name: the path text of a file.
std::string filePathText(const std::string& folder, const std::string& name);

// "ccd" followed by the decimal camera index (a minus sign when negative).
// Exported for the sample library, which names the camera files.
PCBOFFLINEDATA_EXPORT std::string ccdName(int ccdIndex);

// The path a byte-record decoder opens: the folder text, "//", then the file
// name.
std::string recordFilePath(const std::string& folderText, const char* fileName);

}  // namespace pcb
