#pragma once

#include <optional>
#include <string>
#include <vector>

#include "inspect/FileCheck.h"
#include "inspect/Purposes.h"

namespace pcb::tool {

// One distinct file the chosen purposes read, with its verdict.
struct CheckedFile {
  std::string folder;                 // data folder, '/' separated
  std::string name;                   // may start with a subfolder
  bool optional = true;               // no chosen purpose needs it
  std::vector<std::string> purposes;  // names of the purposes that read it
  FileVerdict verdict;

  // Sound: read fine, or an optional file that is absent.
  bool sound() const;
  // As the library opens it (platform::toNativePath), and as the library's
  // path text.
  std::string path() const;
  std::string pathText() const;
};

// A reference set that decoded file by file, loaded as the library loads it.
struct CheckedReferenceSet {
  std::string folder;
  bool loaded = false;  // false when one of its files is not sound
  std::vector<long long> windowsPerFile;
  long long lines = 0;
  long long linesOffCopper = 0;

  // Lines on no copper in percent of all lines; 0 without lines.
  double offCopperPercent() const;
};

// What one purpose with one camera would meet.
struct PurposeVerdict {
  Purpose purpose = Purpose::Inspect;
  int ccd = 0;
  std::vector<std::string> unsoundFiles;  // paths as the library opens them
};

struct DataSetCheck {
  std::vector<int> cameras;
  std::vector<Purpose> purposes;
  std::vector<CheckedFile> files;
  std::vector<CheckedReferenceSet> referenceSets;
  std::vector<PurposeVerdict> verdicts;

  bool sound() const;
};

// The cameras N whose "ccd<N>.json" the folder holds, ascending: those of
// the calibration folder, or of a learn stage folder.
std::vector<int> camerasInFolder(const std::string& folder);

// Reads every file `purposes` read for `cameras` once, through the library's
// readers, and loads each reference set whose files are all sound. Writes
// nothing to standard error.
DataSetCheck checkDataSet(const DataFolders& folders, const std::vector<int>& cameras,
                          const std::vector<Purpose>& purposes, const std::string& settingsFolder);

}  // namespace pcb::tool
