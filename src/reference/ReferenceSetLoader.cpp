#include "reference/ReferenceSetLoader.h"

#include <cmath>
#include <exception>
#include <functional>
#include <iomanip>
#include <iterator>
#include <sstream>
#include <thread>
#include <utility>

#include "common/LoadLimits.h"
#include "common/LogFile.h"
#include "common/PathText.h"
#include "geometry/GeometryBudget.h"
#include "geometry/LineComponentLabels.h"
#include "geometry/ReferenceConversion.h"
#include "platform/FileStatus.h"
#include "platform/ParallelLoop.h"
#include "platform/WriteTime.h"
#include "reference/DrillDecoder.h"
#include "reference/DrillLayout.h"
#include "reference/HierarchyDecoder.h"
#include "reference/HierarchyLayout.h"
#include "reference/PanelInfoDecoder.h"
#include "reference/PanelInfoLayout.h"
#include "reference/ReferenceFiles.h"
#include "reference/VersionFile.h"
#include "reference/VersionLayout.h"
#include "reference/WindowDecoder.h"
#include "scribbet/Scribbet.h"

namespace pcb {

namespace {

constexpr const char* kTag = "loadReferenceData";

// A set whose files keep changing under the decoder is given up after this
// many decodes.
constexpr int kDecodeAttempts = 3;

void log(const std::string& message) { Scribbet::put(kLogFile, kTag, message); }

struct ChangeKeys {
  std::string path;
  std::string writeTime;
  std::string fileKey;
};

// Logs why the file cannot be part of the set; false when it can.
bool refused(const std::string& path, const platform::FileStatus& status, bool present) {
  if (present && status.kind == platform::FileKind::Regular) return false;
  if (!present && status.error == platform::StatusError::PathTooLong) {
    log("error: file " + path + ": path too long");
  } else if (!present) {
    log("error: file " + path + " is not exist");
  } else {
    log("error: file " + path + " is " + platform::kindText(status.kind) +
        ", not a regular file");
  }
  return true;
}

// What every file of the set looked like at one moment: its key, or that it
// was not there. The key files come first, in key order.
struct SetSnapshot {
  std::vector<std::string> fileKeys;
  std::string writeTime;  // time key of the key files
};

// Adds the next file of the set; `status` is null when it was not there.
void addFile(const platform::FileStatus* status, SetSnapshot* snapshot) {
  const bool keyFile = snapshot->fileKeys.size() < referencefiles::changeKeyFiles().size();
  snapshot->fileKeys.push_back(status != nullptr ? platform::changeKeyOf(*status) : "absent;");
  if (keyFile && status != nullptr) {
    snapshot->writeTime += platform::formatWriteTime(status->modifiedSeconds);
  }
}

// Queries the files of the set that the snapshot does not hold yet.
void addQueriedFiles(const std::vector<std::string>& setPaths, SetSnapshot* snapshot) {
  for (std::size_t i = snapshot->fileKeys.size(); i < setPaths.size(); ++i) {
    platform::FileStatus status;
    const bool present = platform::queryFileStatus(setPaths[i].c_str(), &status);
    addFile(present ? &status : nullptr, snapshot);
  }
}

SetSnapshot snapshotOf(const std::vector<std::string>& setPaths) {
  SetSnapshot snapshot;
  addQueriedFiles(setPaths, &snapshot);
  return snapshot;
}

// The status of every key file, taken once: the existence check, the change
// keys and the snapshot the first decode starts from read the same query.
// Fails with the first missing file, as its log line names only that one.
bool queryKeyFiles(const std::vector<std::string>& paths, SetSnapshot* snapshot) {
  for (const std::string& path : paths) {
    platform::FileStatus status;
    const bool present = platform::queryFileStatus(path.c_str(), &status);
    if (refused(path, status, present)) return false;
    addFile(&status, snapshot);
  }
  return true;
}

// Index of the first file whose key differs, or the file count.
std::size_t firstChange(const SetSnapshot& before, const SetSnapshot& after) {
  std::size_t i = 0;
  while (i < before.fileKeys.size() && before.fileKeys[i] == after.fileKeys[i]) ++i;
  return i;
}

// The time and file keys of the key files in `snapshot`.
void takeKeys(const SetSnapshot& snapshot, ChangeKeys* keys) {
  keys->writeTime = snapshot.writeTime;
  keys->fileKey.clear();
  for (std::size_t i = 0; i < referencefiles::changeKeyFiles().size(); ++i) {
    keys->fileKey += snapshot.fileKeys[i];
  }
}

// Runs one decoder on its own thread's terms: whatever it raises becomes a
// failure of that decoder instead of ending the process.
void runDecoder(const std::string& files, const std::function<DecodeResult()>& decode,
                std::vector<DecodeFailure>* failures) {
  try {
    const DecodeResult result = decode();
    if (!result.ok()) failures->push_back({files, result.reason()});
  } catch (const std::exception& error) {
    failures->push_back({files, error.what()});
  } catch (...) {
    failures->push_back({files, "unknown error"});
  }
}

void logFailures(const std::vector<DecodeFailure>& failures) {
  for (const DecodeFailure& failure : failures) {
    log("error: cannot decode " + failure.files + ": " + failure.reason);
  }
}

// Decodes the window, panel and step, drill and hierarchy files on four
// threads into the members of `record` they fill, which are empty. The
// caller has read the version: once per call.
std::vector<DecodeFailure> decodeRecordFiles(const std::string& folderText, ReferenceData* record);

// Reads and checks the version, then decodes the set. False when the load
// must stop with the stamp not loaded. A standard exception on this thread is
// logged and lets the load go on to the scale check, which then refuses an
// undecoded set.
bool decodeAcceptedSet(const std::string& folderText, ReferenceData* record) {
  try {
    const DecodeResult versionRead = readVersionText(folderText, &record->version);
    if (!versionRead.ok()) {
      logFailures({{"the version file", versionRead.reason()}});
      return false;
    }
    if (compareVersion(record->version) != 0) {
      log("reference version " + record->version + " cannot be loaded. expect " +
          versionlayout::kAcceptedFormat);
      return false;
    }
    const std::vector<DecodeFailure> failures = decodeRecordFiles(folderText, record);
    if (!failures.empty()) {
      logFailures(failures);
      return false;
    }
    log("parse refData success. V" + record->version);
  } catch (const std::exception& error) {
    log(error.what());
  }
  return true;
}

// Decodes the set until no file of it changed during a decode, at most
// kDecodeAttempts times: a file written while it is read may decode to a mix
// of its old and new content, or a set to a mix of two. `before` is what the
// files looked like before the first decode; `record` is empty at the start.
// On success `keys` holds the time and file keys the decoded files had.
bool decodeUnchangingSet(const std::string& folderText, const std::vector<std::string>& setPaths,
                         SetSnapshot before, ReferenceData* record, ChangeKeys* keys) {
  for (int attempt = 1;; ++attempt) {
    const bool decoded = decodeAcceptedSet(folderText, record);
    SetSnapshot after = snapshotOf(setPaths);
    const std::size_t changed = firstChange(before, after);
    if (changed == setPaths.size()) {
      takeKeys(before, keys);
      return decoded;
    }
    if (attempt == kDecodeAttempts) {
      log("error: file " + setPaths[changed] + " kept changing while the set was loaded");
      return false;
    }
    log("warning: file " + setPaths[changed] + " changed while the set was loaded, decoding again");
    // The next decode starts from an empty record, as the first did: an
    // optional file gone by then, or a decoder that never ran, must leave
    // nothing of this decode behind.
    clearInParallel(&record->windows);
    *record = ReferenceData();
    // Taken after this decode, before the next one: where that one starts.
    before = std::move(after);
  }
}

void logImplausibleScale(float scale) {
  std::ostringstream text;
  text << std::setprecision(9) << scale;
  log(std::string("error: ") + panellayout::kPanelInfoFile + ": scale " + text.str() +
      " is not a normal positive number");
}

void clearRecord(ReferenceData* record) {
  record->windows.clear();
  record->regionGroups.clear();
  record->markedPolylineGroups.clear();
  record->outlines.clear();
  record->stepPoints.clear();
  record->stepPolygons.clear();
  record->stepCodes.clear();
  record->drills.clear();
  record->drillClasses.clear();
  record->hierarchy = PanelHierarchy();
}

}  // namespace

void removeClosingControlPoints(ReferenceData* record) {
  for (ReferenceWindow& window : record->windows) {
    for (WindowPart& part : window.parts) {
      auto& points = part.controlPoints;
      // A closing point equal to the first would count that place twice.
      if (points.size() >= 2 && points.back().x == points.front().x &&
          points.back().y == points.front().y) {
        points.pop_back();
      }
    }
  }
}

std::vector<DecodeFailure> decodeReferenceSet(const std::string& folderText,
                                              ReferenceData* record) {
  clearRecord(record);
  const DecodeResult versionRead = readVersionText(folderText, &record->version);
  if (!versionRead.ok()) return {{"the version file", versionRead.reason()}};
  return decodeRecordFiles(folderText, record);
}

namespace {

// The text of a kept exception, for a failure line.
std::string exceptionText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& caught) {
    return caught.what();
  } catch (...) {
    return "unknown error";
  }
}

std::vector<DecodeFailure> decodeRecordFiles(const std::string& folderText, ReferenceData* record) {
  // One failure list per decoder, so the threads never share a container.
  std::vector<DecodeFailure> windows, panel, drills, hierarchy;
  const std::string panelFiles =
      std::string(panellayout::kPanelInfoFile) + " or " + panellayout::kStepInfoFile;
  const std::function<void()> tasks[] = {
      [&] {
        runDecoder("the window files",
                   [&] { return decodeWindows(folderText, record); }, &windows);
      },
      [&] {
        runDecoder(panelFiles,
                   [&] { return decodePanelInfo(folderText, record); }, &panel);
      },
      [&] {
        runDecoder(drilllayout::kFile,
                   [&] { return decodeDrills(folderText, &record->drills, &record->drillClasses); },
                   &drills);
      },
      [&] {
        runDecoder(hierarchylayout::kFile,
                   [&] { return decodeHierarchy(folderText, &record->hierarchy); }, &hierarchy);
      },
  };
  std::vector<std::thread> threads;
  threads.reserve(std::size(tasks));
  // A thread that cannot start (no thread left, or no memory for its task)
  // is kept without allocating until every started one has been joined: an
  // exception that left here with a thread still running would end the process.
  std::exception_ptr startFailure;
  try {
    for (const auto& task : tasks) threads.emplace_back(task);
  } catch (...) {
    startFailure = std::current_exception();
  }
  // Every thread that was started is joined, also when a later one failed to
  // start, before anything reads the record.
  for (std::thread& thread : threads) thread.join();
  std::vector<DecodeFailure> failures;
  if (startFailure) {
    failures.push_back({"the reference set", "cannot start a decoding thread: " +
                                                 exceptionText(startFailure)});
  }
  for (const auto* list : {&windows, &panel, &drills, &hierarchy}) {
    failures.insert(failures.end(), list->begin(), list->end());
  }
  return failures;
}

// Frees the decoded windows of a record on all cores when the load ends, on
// every way out: once the scratch region is used up, each of their many
// small vectors is a heap block of its own.
class WindowsReleasedInParallel {
 public:
  explicit WindowsReleasedInParallel(std::vector<ReferenceWindow>* windows) : windows_(windows) {}
  WindowsReleasedInParallel(const WindowsReleasedInParallel&) = delete;
  WindowsReleasedInParallel& operator=(const WindowsReleasedInParallel&) = delete;
  ~WindowsReleasedInParallel() {
    // An error on its way out may be an allocation failure: no thread team is
    // asked for then.
    if (std::uncaught_exceptions() > 0) {
      windows_->clear();
    } else {
      clearInParallel(windows_);
    }
  }

 private:
  std::vector<ReferenceWindow>* windows_;
};

}  // namespace


bool loadReferenceData(const std::string& folder, ReferenceGeometry* geometry,
                       const cv::Mat& panelImage) {
  LoadStamp& stamp = geometry->stamp;
  const std::string folderText = toWindowsPath(folder);
  log(folderText);

  std::vector<std::string> paths;
  for (const std::string& name : referencefiles::changeKeyFiles()) {
    paths.push_back(filePathText(folder, name));
  }
  SetSnapshot snapshot;
  if (!queryKeyFiles(paths, &snapshot)) {
    stamp.loaded = false;
    return false;
  }
  ChangeKeys keys;
  for (const std::string& path : paths) keys.path += path;
  takeKeys(snapshot, &keys);
  if (keys.path == stamp.path && keys.writeTime == stamp.writeTime &&
      keys.fileKey == stamp.fileKey && stamp.loaded) {
    log("file is alerady loaded");
    return true;
  }
  stamp.loaded = false;

  std::vector<std::string> setPaths = paths;
  // Decoded as well, and so watched for changes during a decode.
  for (const char* name : {panellayout::kStepInfoFile, drilllayout::kFile}) {
    setPaths.push_back(filePathText(folder, name));
  }
  addQueriedFiles(setPaths, &snapshot);
  ReferenceData record;
  const WindowsReleasedInParallel windowsRelease(&record.windows);
  if (!decodeUnchangingSet(folderText, setPaths, std::move(snapshot), &record, &keys)) {
    return false;
  }
  // Not a number, infinite, negative or too small to divide by: every length
  // derived from such a scale would be nonsense.
  if (!std::isnormal(record.scale) || record.scale < 0.0f) {
    if (record.scale != 0.0f) logImplausibleScale(record.scale);
    log("convert failed");
    return false;
  }
  removeClosingControlPoints(&record);
  if (const auto excess = findGeometryExcess(record, panelImage.size(), loadLimits())) {
    logFailures({{excess->file, excess->reason}});
    return false;
  }
  // A derivation that raises must not leave a half-converted set marked as
  // loaded: the next call decodes it again. Nor may the half-converted set
  // keep what it allocated: after an allocation failure the next call needs
  // that memory back.
  stamp.loaded = true;
  try {
    convertReferenceGeometry(record, panelImage, geometry);
    labelLineComponents(panelImage, geometry);
  } catch (...) {
    stamp.loaded = false;
    releaseDerivedGeometry(geometry);
    throw;
  }
  stamp.path = keys.path;
  stamp.writeTime = keys.writeTime;
  stamp.fileKey = keys.fileKey;
  log("load success");
  return true;
}

}  // namespace pcb
