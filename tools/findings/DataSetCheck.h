#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "findings/FileCheck.h"
#include "findings/LogCause.h"
#include "findings/Purposes.h"

namespace pcb::tool {

// One distinct file the chosen purposes read, with its verdict.
struct CheckedFile {
  std::string folder;                 // data folder, '/' separated
  std::string name;                   // may start with a subfolder
  bool optional = true;               // no chosen purpose needs it
  std::vector<std::string> purposes;  // names of the purposes that read it
  FileVerdict verdict;
  // Not read soundly, yet no failed call rests on it (the load ignores what
  // it holds): a warning, never a failure of the set.
  bool ignoredDamage = false;

  // Read fine, or an optional file that is absent.
  bool readSoundly() const;
  // Read soundly, or damage the load ignores.
  bool sound() const;
  // As the library opens it (platform::toNativePath), and as the library's
  // path text.
  std::string path() const;
  std::string pathText() const;
};

// A reference set whose files are sound, loaded as the library loads it.
struct CheckedReferenceSet {
  std::string folder;
  bool loaded = false;      // false when one of its files is not sound, or its load fails
  bool filesSound = false;  // every file of it is sound
  std::vector<long long> windowsPerFile;
  long long lines = 0;
  long long linesOffCopper = 0;
  std::vector<std::int32_t> offCopperWindowIds;  // see offCopperWindowIds

  // Lines on no copper in percent of all lines; 0 without lines.
  double offCopperPercent() const;
};

// What one purpose with one camera meets: sound exactly when its call
// succeeds.
struct PurposeVerdict {
  Purpose purpose = Purpose::Inspect;
  int ccd = 0;
  std::vector<std::string> unsoundFiles;  // paths as the library opens them
  bool succeeded = true;
  // Of a failed call: its cause as load names it, the state that cause gives
  // and the file it names (its path as the operating system writes it, empty
  // when it names none of the files the purpose reads).
  FailureCause cause;
  FileState state = FileState::Ok;
  std::string file;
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

// Runs each purpose call of `purposes` for `cameras` on `runner`, then judges
// every file they read once: a file a successful call needed is sound and
// is not decoded again (see soundReadVerdict), every other one is read
// through the library's readers (see checkFile). A failed call's cause gives
// the file it names its state (a refusal of the geometry derivation, which
// the readers never see), and the damage of a file no failed call rests on
// is only a warning. Each reference set whose files are all sound shows the
// figures of the call that loaded it, or of a load of its own when no call
// did. Writes nothing to standard error, nor to standard output (see
// LibraryOutput). `progress`, when given, hears each step ("file 3 of 40")
// between the steps, where standard error is not silenced.
DataSetCheck checkDataSet(PurposeRunner& runner, const std::vector<int>& cameras,
                          const std::vector<Purpose>& purposes, const std::string& settingsFolder,
                          const std::function<void(const std::string&)>& progress = {});

}  // namespace pcb::tool
