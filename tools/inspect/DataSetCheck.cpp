/*
 * Checks the files that the given purposes would read for the given cameras. checkDataSet first
 * gathers them into one list without repeats, gives each a verdict, then tries to load each
 * reference folder, and last walks the purposes and cameras again to name the unsound files of
 * each pair. The order is fixed, because the last two steps read the file verdicts.
 * camerasInFolder stands apart and finds camera numbers from file names.
 */
#include "inspect/DataSetCheck.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <system_error>

#include "common/PathText.h"
#include "geometry/ReferenceGeometry.h"
#include "inspect/PurposeCall.h"
#include "inspect/QuietStandardError.h"
#include "loading/ImageReaders.h"
#include "platform/NativePath.h"
#include "reference/ReferenceFiles.h"
#include "reference/ReferenceSetLoader.h"

namespace pcb::tool {

namespace {

// Folder and name together identify a file, so one shared by several purposes or cameras has a
// single entry and is checked once.
void addUse(std::vector<CheckedFile>* files, const PurposeFile& file, Purpose purpose) {
  auto found = std::find_if(files->begin(), files->end(), [&](const CheckedFile& known) {
    return known.folder == file.folder && known.name == file.name;
  });
  if (found == files->end()) {
    // Optional starts as true because the line below combines it with each use: optional then
    // required gives true, then false. One use that needs the file makes it required, whatever the
    // order.
    files->push_back({file.folder, file.name, true, {}, {}});
    found = files->end() - 1;
  }
  found->optional = found->optional && file.optional;
  const std::string name = purposeName(purpose);
  if (std::find(found->purposes.begin(), found->purposes.end(), name) == found->purposes.end()) {
    found->purposes.push_back(name);
  }
}

const CheckedFile* findFile(const std::vector<CheckedFile>& files, const PurposeFile& file) {
  for (const CheckedFile& known : files) {
    if (known.folder == file.folder && known.name == file.name) return &known;
  }
  return nullptr;
}

void countLines(const ReferenceGeometry& geometry, CheckedReferenceSet* set) {
  for (const WindowGeometry& window : geometry.windows) {
    for (const ContourLine& line : window.lines.lines) {
      ++set->lines;
      if (line.label <= 0) ++set->linesOffCopper;
    }
  }
}

// Loads the set as a purpose would, when every file of it read soundly.
CheckedReferenceSet checkReferenceSet(const std::string& folder,
                                      const std::vector<CheckedFile>& files) {
  CheckedReferenceSet set;
  set.folder = folder;
  bool sound = true;
  for (const CheckedFile& file : files) {
    if (file.folder != folder) continue;
    // The loop goes on after an unsound file, so the window counts of the remaining files are
    // still collected.
    sound = sound && file.sound();
    if (file.verdict.windows >= 0) set.windowsPerFile.push_back(file.verdict.windows);
  }
  if (!sound) return set;
  cv::Mat panel;
  if (!readMaskImage(filePathText(folder, referencefiles::kPanelImageFile).c_str(), &panel)) return set;
  ReferenceGeometry geometry;
  try {
    set.loaded = loadReferenceData(folder, &geometry, panel);
  } catch (const std::exception&) {
    // A load that throws counts as not loaded, so the check goes on with the next folder.
    set.loaded = false;
  }
  if (set.loaded) countLines(geometry, &set);
  return set;
}

// N of a file named exactly as the library names camera N's file,
// "ccd<N>.json".
std::optional<int> cameraOfFileName(const std::string& name) {
  constexpr std::size_t kMaxDigits = 7;
  // Nine is the length of "ccd", one digit and ".json". The number part can thus have at most 8
  // characters, which fits an int.
  if (name.size() < 9 || name.size() > 9 + kMaxDigits || name.rfind("ccd", 0) != 0) {
    return std::nullopt;
  }
  // The 8 is the prefix's 3 and the ending's 5 characters: "ccd12.json" has 10, which leaves the 2
  // of "12".
  const std::string number = name.substr(3, name.size() - 8);
  if (number.empty() ||
      (number[0] != '-' && !std::isdigit(static_cast<unsigned char>(number[0])))) {
    return std::nullopt;
  }
  std::size_t end = 0;
  int ccd = 0;
  try {
    ccd = std::stoi(number, &end);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  // stoi stops at the first character that is no digit, so all of the text must have been used.
  // Rebuilding the name also refuses another ending of the same length, such as "ccd12.yaml".
  if (end != number.size() || ccdName(ccd) + ".json" != name) return std::nullopt;
  return ccd;
}

}  // namespace

// Being optional excuses only a missing file; one that is there but has any other bad state is
// still unsound.
bool CheckedFile::sound() const {
  return verdict.state == FileState::Ok || (optional && verdict.state == FileState::Missing);
}

std::string CheckedFile::path() const { return platform::toNativePath(pathText()); }

std::string CheckedFile::pathText() const { return pathTextOf(folder, name); }

// 3 of 200 lines give 1.5; a set without lines gives 0 instead of dividing by zero.
double CheckedReferenceSet::offCopperPercent() const {
  return lines == 0 ? 0.0
                    : 100.0 * static_cast<double>(linesOffCopper) / static_cast<double>(lines);
}

bool DataSetCheck::sound() const {
  // Without cameras there may be no file to find fault with, so the empty case is refused first.
  if (cameras.empty()) return false;
  for (const CheckedFile& file : files) {
    if (!file.sound()) return false;
  }
  return true;
}

std::vector<int> camerasInFolder(const std::string& folder) {
  // The set drops repeats and sorts by number, so 2 comes before 10.
  std::set<int> cameras;
  std::error_code error;
  // A folder that cannot be opened gives an empty list, and an error on the way ends the walk with
  // the cameras found so far.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    if (const std::optional<int> ccd = cameraOfFileName(it->path().filename().string())) {
      cameras.insert(*ccd);
    }
  }
  return std::vector<int>(cameras.begin(), cameras.end());
}

DataSetCheck checkDataSet(const DataFolders& folders, const std::vector<int>& cameras,
                          const std::vector<Purpose>& purposes, const std::string& settingsFolder) {
  DataSetCheck check;
  check.cameras = cameras;
  check.purposes = purposes;
  std::vector<std::string> referenceFolders;
  for (Purpose purpose : purposes) {
    for (int ccd : cameras) {
      for (const PurposeFile& file : purposeFiles(purpose, folders, ccd, settingsFolder)) {
        addUse(&check.files, file, purpose);
      }
    }
    const std::string reference = referenceFolderOf(purpose, folders);
    if (!reference.empty() && std::find(referenceFolders.begin(), referenceFolders.end(),
                                        reference) == referenceFolders.end()) {
      referenceFolders.push_back(reference);
    }
  }
  // Lives to the end of the function, so it covers both the file checks and the reference loads.
  const QuietStandardError quiet;
  for (CheckedFile& file : check.files) file.verdict = checkFile(file.folder, file.name);
  for (const std::string& folder : referenceFolders) {
    check.referenceSets.push_back(checkReferenceSet(folder, check.files));
  }
  for (Purpose purpose : purposes) {
    for (int ccd : cameras) {
      PurposeVerdict verdict{purpose, ccd, {}};
      for (const PurposeFile& file : purposeFiles(purpose, folders, ccd, settingsFolder)) {
        // Found without a null test: the first pass put the files of these same purposeFiles calls
        // into the list.
        const CheckedFile* checked = findFile(check.files, file);
        // Uses this purpose's own optional flag, not the merged one: a missing file counts only
        // against the purposes that require it.
        const bool sound = checked->verdict.state == FileState::Ok ||
                           (file.optional && checked->verdict.state == FileState::Missing);
        if (!sound) verdict.unsoundFiles.push_back(checked->path());
      }
      check.verdicts.push_back(verdict);
    }
  }
  return check;
}

}  // namespace pcb::tool
