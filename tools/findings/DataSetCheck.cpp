#include "findings/DataSetCheck.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <system_error>

#include "common/DataFileNames.h"
#include "common/PathText.h"
#include "findings/LibraryOutput.h"
#include "findings/OffCopper.h"
#include "findings/PurposeCall.h"
#include "findings/QuietStandardError.h"
#include "findings/StringEnds.h"
#include "geometry/ReferenceGeometry.h"
#include "loading/ImageReaders.h"
#include "loading/ReferenceSet.h"
#include "platform/NativePath.h"
#include "reference/ReferenceFiles.h"
#include "reference/ReferenceSetLoader.h"

namespace pcb::tool {

namespace {

void addUse(std::vector<CheckedFile>* files, const PurposeFile& file, Purpose purpose) {
  auto found = std::find_if(files->begin(), files->end(), [&](const CheckedFile& known) {
    return known.folder == file.folder && known.name == file.name;
  });
  if (found == files->end()) {
    files->push_back({file.folder, file.name, true, {}, {}});
    found = files->end() - 1;
  }
  found->optional = found->optional && file.optional;
  const std::string name = purposeName(purpose);
  if (std::find(found->purposes.begin(), found->purposes.end(), name) == found->purposes.end()) {
    found->purposes.push_back(name);
  }
}

CheckedFile* findFile(std::vector<CheckedFile>& files, const PurposeFile& file) {
  for (CheckedFile& known : files) {
    if (known.folder == file.folder && known.name == file.name) return &known;
  }
  return nullptr;
}

// Where `message` last names the file: its whole path, or (as the reference
// set loader names its files) its name at the start of the message or after
// a space, followed by a colon or a space. npos when it names it nowhere.
std::size_t placeOfName(const std::string& message, const CheckedFile& file) {
  const std::size_t whole = message.rfind(file.path());
  if (whole != std::string::npos) return whole;
  for (std::size_t at = message.rfind(file.name); at != std::string::npos;
       at = at == 0 ? std::string::npos : message.rfind(file.name, at - 1)) {
    const std::size_t end = at + file.name.size();
    const bool starts = at == 0 || message[at - 1] == ' ';
    const bool ends = end == message.size() || message[end] == ':' || message[end] == ' ';
    if (starts && ends) return at;
  }
  return std::string::npos;
}

// The file of `files` a failed call's cause names last: the loader names
// the files it tried ("cannot decode the window files: ") before the one
// that failed ("reference_window_3.png: not a readable image").
CheckedFile* namedFile(const std::string& message, const std::vector<CheckedFile*>& files) {
  CheckedFile* named = nullptr;
  std::size_t last = 0;
  for (CheckedFile* file : files) {
    const std::size_t at = placeOfName(message, *file);
    if (at != std::string::npos && (named == nullptr || at > last)) {
      last = at;
      named = file;
    }
  }
  return named;
}

// The state a failed call's cause gives the file it names.
FileState stateOfCause(const PurposeCall& call, const std::string& message) {
  if (!call.raised.empty()) return FileState::ConversionError;
  if (message.find("geometry budget") != std::string::npos) return FileState::RefusedGeometryBudget;
  if (message.find("panel sizes outside") != std::string::npos) {
    return FileState::RefusedCoordinateBound;
  }
  if (message.find("is not a normal positive number") != std::string::npos) {
    return FileState::RefusedScale;
  }
  return FileState::LoadFailed;
}

// What the cause says after it names the file ("cannot decode x.png: WHY"),
// or all of it.
std::string reasonAfterName(const std::string& message, const CheckedFile& file) {
  const std::size_t at = placeOfName(message, file);
  const std::size_t colon = message.find(": ", at);
  return colon == std::string::npos ? message : message.substr(colon + 2);
}

// Runs the purpose call of `verdict` and, when it fails, names its cause.
PurposeCall callOf(PurposeRunner& runner, const std::string& settingsFolder,
                   PurposeVerdict* verdict) {
  PurposeCall call = callPurpose(runner, verdict->purpose, verdict->ccd, settingsFolder);
  verdict->succeeded = call.succeeded();
  if (!verdict->succeeded) {
    verdict->cause = failureCause(call);
    verdict->state = stateOfCause(call, verdict->cause.message);
  }
  return call;
}

// Names the file of `reads` a failed call's cause names and gives it, when it
// read soundly, the state the cause tells.
void nameCauseFile(const std::vector<CheckedFile*>& reads, PurposeVerdict* verdict) {
  CheckedFile* named = namedFile(verdict->cause.message, reads);
  if (named == nullptr) return;
  verdict->file = named->path();
  if (named->readSoundly()) {
    named->verdict.state = verdict->state;
    named->verdict.reason = reasonAfterName(verdict->cause.message, *named);
  } else {
    verdict->state = named->verdict.state;
  }
}

// The line figures of a loaded set.
struct LineFigures {
  long long lines = 0;
  long long linesOffCopper = 0;
  std::vector<std::int32_t> offCopperWindowIds;
};

LineFigures lineFigures(const ReferenceGeometry& geometry) {
  LineFigures figures;
  for (const WindowGeometry& window : geometry.windows) {
    for (const ContourLine& line : window.lines.lines) {
      ++figures.lines;
      if (onNoCopper(line)) ++figures.linesOffCopper;
    }
  }
  figures.offCopperWindowIds = offCopperWindowIds(geometry);
  return figures;
}

// Loads the set of `folder` as a purpose would, for its line figures; nullopt
// when the load fails.
std::optional<LineFigures> loadedFigures(const std::string& folder) {
  const QuietStandardError quiet;
  cv::Mat panel;
  if (!readMaskImage(filePathText(folder, referencefiles::kPanelImageFile).c_str(), &panel))
    return std::nullopt;
  ReferenceGeometry geometry;
  try {
    if (!loadReferenceData(folder, &geometry, panel)) return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return lineFigures(geometry);
}

// The set of `folder` when every file of it is sound, with the figures a
// successful call left of it (`called`), else with those of a load of its
// own.
CheckedReferenceSet checkReferenceSet(const std::string& folder,
                                      const std::vector<CheckedFile>& files,
                                      const std::map<std::string, LineFigures>& called) {
  CheckedReferenceSet set;
  set.folder = folder;
  bool sound = true;
  for (const CheckedFile& file : files) {
    if (file.folder != folder) continue;
    sound = sound && file.sound();
    if (file.verdict.windows >= 0) set.windowsPerFile.push_back(file.verdict.windows);
  }
  set.filesSound = sound;
  if (!sound) return set;
  const auto found = called.find(folder);
  const std::optional<LineFigures> figures =
      found != called.end() ? std::optional<LineFigures>(found->second) : loadedFigures(folder);
  set.loaded = figures.has_value();
  if (figures) {
    set.lines = figures->lines;
    set.linesOffCopper = figures->linesOffCopper;
    set.offCopperWindowIds = figures->offCopperWindowIds;
  }
  return set;
}

using Report = std::function<void(const std::string&)>;

// What the purpose calls leave for the judgement of the files: the files a
// successful call needed, and the line figures of each set a call loaded.
struct CallOutcomes {
  std::set<const CheckedFile*> vouched;
  std::map<std::string, LineFigures> figures;
};

// Runs every purpose call of `check`, adding its verdict.
CallOutcomes runCalls(PurposeRunner& runner, const std::string& settingsFolder,
                      const Report& report, DataSetCheck* check) {
  const DataFolders& folders = runner.folders();
  const std::size_t calls = check->purposes.size() * check->cameras.size();
  CallOutcomes outcomes;
  for (Purpose purpose : check->purposes) {
    for (int ccd : check->cameras) {
      PurposeVerdict verdict;
      verdict.purpose = purpose;
      verdict.ccd = ccd;
      report("purpose call " + std::to_string(check->verdicts.size() + 1) + " of " +
             std::to_string(calls));
      const PurposeCall call = callOf(runner, settingsFolder, &verdict);
      if (verdict.succeeded) {
        for (const PurposeFile& file : purposeFiles(purpose, folders, ccd, settingsFolder)) {
          if (!file.optional) outcomes.vouched.insert(findFile(check->files, file));
        }
        const ReferenceSet* set = loadedReferenceSet(call);
        const std::string folder = referenceFolderOf(purpose, folders);
        if (set != nullptr && outcomes.figures.count(folder) == 0) {
          outcomes.figures.emplace(folder, lineFigures(set->geometry));
        }
      }
      check->verdicts.push_back(verdict);
    }
  }
  return outcomes;
}

// Judges every file once: a file a successful call needed (`vouched`) read
// soundly and is not decoded again, every other one is read whole.
void judgeFiles(const std::set<const CheckedFile*>& vouched, const Report& report,
                DataSetCheck* check) {
  for (std::size_t i = 0; i < check->files.size(); ++i) {
    report("file " + std::to_string(i + 1) + " of " + std::to_string(check->files.size()));
    const QuietStandardError quiet;
    CheckedFile& file = check->files[i];
    file.verdict = vouched.count(&file) != 0 ? soundReadVerdict(file.folder, file.name)
                                             : checkFile(file.folder, file.name);
  }
}

// Names the file of each failed call's cause, in call order; returns the
// files a failed call rests on: named by its cause, or needed by it.
std::set<const CheckedFile*> nameCauses(const DataFolders& folders,
                                        const std::string& settingsFolder, DataSetCheck* check) {
  std::set<const CheckedFile*> failing;
  for (PurposeVerdict& verdict : check->verdicts) {
    if (verdict.succeeded) continue;
    std::vector<CheckedFile*> reads;
    for (const PurposeFile& file :
         purposeFiles(verdict.purpose, folders, verdict.ccd, settingsFolder)) {
      reads.push_back(findFile(check->files, file));
      if (!file.optional) failing.insert(reads.back());
    }
    nameCauseFile(reads, &verdict);
    for (const CheckedFile* file : reads) {
      if (file->path() == verdict.file) failing.insert(file);
    }
  }
  return failing;
}

// Lists in each verdict the files of its purpose that are not sound.
void listUnsoundFiles(const DataFolders& folders, const std::string& settingsFolder,
                      DataSetCheck* check) {
  for (PurposeVerdict& verdict : check->verdicts) {
    for (const PurposeFile& file :
         purposeFiles(verdict.purpose, folders, verdict.ccd, settingsFolder)) {
      const CheckedFile* checked = findFile(check->files, file);
      // What an optional file lacks fails only the purposes that need it.
      const bool sound =
          checked->sound() || (file.optional && checked->verdict.state == FileState::Missing);
      if (!sound) verdict.unsoundFiles.push_back(checked->path());
    }
  }
}

// N of a file named exactly as the library names camera N's file,
// "ccd<N>.json".
std::optional<int> cameraOfFileName(const std::string& name) {
  constexpr std::size_t kMaxDigits = 7;
  if (name.size() < 9 || name.size() > 9 + kMaxDigits || !startsWith(name, "ccd")) {
    return std::nullopt;
  }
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
  if (end != number.size() || datafiles::cameraFileName(ccd) != name) return std::nullopt;
  return ccd;
}

}  // namespace

bool CheckedFile::readSoundly() const {
  return verdict.state == FileState::Ok || (optional && verdict.state == FileState::Missing);
}

bool CheckedFile::sound() const { return readSoundly() || ignoredDamage; }

std::string CheckedFile::path() const { return platform::toNativePath(pathText()); }

std::string CheckedFile::pathText() const { return pathTextOf(folder, name); }

double CheckedReferenceSet::offCopperPercent() const {
  return lines == 0 ? 0.0
                    : 100.0 * static_cast<double>(linesOffCopper) / static_cast<double>(lines);
}

bool DataSetCheck::sound() const {
  if (cameras.empty()) return false;
  for (const PurposeVerdict& verdict : verdicts) {
    if (!verdict.succeeded) return false;
  }
  return true;
}

std::vector<int> camerasInFolder(const std::string& folder) {
  std::set<int> cameras;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    if (const std::optional<int> ccd = cameraOfFileName(it->path().filename().string())) {
      cameras.insert(*ccd);
    }
  }
  return std::vector<int>(cameras.begin(), cameras.end());
}

DataSetCheck checkDataSet(PurposeRunner& runner, const std::vector<int>& cameras,
                          const std::vector<Purpose>& purposes, const std::string& settingsFolder,
                          const std::function<void(const std::string&)>& progress) {
  const Report report = [&progress](const std::string& step) {
    if (progress) progress(step);
  };
  const LibraryOutput output;
  const DataFolders& folders = runner.folders();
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
  const CallOutcomes outcomes = runCalls(runner, settingsFolder, report, &check);
  judgeFiles(outcomes.vouched, report, &check);
  const std::set<const CheckedFile*> failing = nameCauses(folders, settingsFolder, &check);
  for (CheckedFile& file : check.files) {
    file.ignoredDamage = !file.readSoundly() && failing.count(&file) == 0;
  }
  listUnsoundFiles(folders, settingsFolder, &check);
  for (const std::string& folder : referenceFolders) {
    report("loading " + folder);
    check.referenceSets.push_back(checkReferenceSet(folder, check.files, outcomes.figures));
  }
  return check;
}

}  // namespace pcb::tool
