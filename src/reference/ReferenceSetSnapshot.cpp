#include "reference/ReferenceSetSnapshot.h"

#include <map>
#include <utility>

#include "common/PathText.h"
#include "platform/FileStatus.h"
#include "platform/ParallelLoop.h"
#include "platform/WriteTime.h"
#include "reference/DrillLayout.h"
#include "reference/ManifestCheck.h"
#include "reference/PanelInfoLayout.h"
#include "reference/ReferenceFiles.h"
#include "reference/ReferenceLoadLog.h"
#include "reference/ReferenceSetAhead.h"
#include "reference/ReferenceSetDecoding.h"
#include "reference/SetManifest.h"

namespace pcb {

namespace {

// A set whose files keep changing under the decoder is given up after this
// many decodes.
constexpr int kDecodeAttempts = 3;

// Logs why the file cannot be part of the set; false when it can.
bool refused(const std::string& path, const platform::FileStatus& status, bool present) {
  if (present && status.kind == platform::FileKind::Regular) return false;
  if (!present && status.error == platform::StatusError::PathTooLong) {
    logReferenceLoad("error: file " + path + ": path too long");
  } else if (!present) {
    logReferenceLoad("error: file " + path + " is not exist");
  } else {
    logReferenceLoad("error: file " + path + " is " + platform::kindText(status.kind) +
                     ", not a regular file");
  }
  return true;
}

// Adds the next file of the set; `status` is null when it was not there.
void addFile(const platform::FileStatus* status, SetSnapshot* snapshot) {
  const bool keyFile = snapshot->fileKeys.size() < referencefiles::changeKeyFiles().size();
  snapshot->fileKeys.push_back(status != nullptr ? platform::changeKeyOf(*status) : "absent;");
  if (keyFile && status != nullptr) {
    snapshot->writeTime += platform::formatWriteTime(status->modifiedSeconds);
  }
}

// Index of the first file whose key differs, or the file count.
std::size_t firstChange(const SetSnapshot& before, const SetSnapshot& after) {
  std::size_t i = 0;
  while (i < before.fileKeys.size() && before.fileKeys[i] == after.fileKeys[i]) ++i;
  return i;
}

// Why a decode cannot be kept: the file it is about and what happened to
// it; no path when it can.
struct Unsettled {
  std::string path;
  std::string warning;  // "..., decoding again" follows
  std::string error;    // the last decode's
};

// What keeps a decode from being kept, given the first changed file's index
// and, for a sealed set, the manifest check.
Unsettled unsettledBy(const std::vector<std::string>& setPaths, std::size_t changed,
                      const ManifestCheck& check) {
  if (changed != setPaths.size()) {
    return {setPaths[changed], "changed while the set was loaded",
            "kept changing while the set was loaded"};
  }
  if (check.verdict == ManifestVerdict::Mismatched) {
    return {check.path, "does not match the set's manifest", "does not match the set's manifest"};
  }
  return {};
}

// The manifest of the folder, or none; false (logged) when it is damaged.
bool readManifestOf(const std::string& folder, ManifestRead* read) {
  const std::string pathText = filePathText(folder, referencefiles::kManifestFile);
  *read = readSetManifest(pathText);
  if (read->state != ManifestState::Damaged) return true;
  logReferenceLoad("error: file " + pathText + " is not a sound manifest: " + read->reason);
  return false;
}

// One decode of the set into `record`, which is empty, with the folder's
// manifest and, for a sealed set, the digest of every file read; taken from
// `ahead` (may be null) when it may be, and logged either way. `decoded` is
// false when the load must stop. False (logged) when the manifest is damaged.
bool decodeOnce(const std::string& folder, const SetSnapshot& before, ReferenceSetAhead* ahead,
                ManifestRead* manifest, std::map<std::string, FileDigest>* digests,
                ReferenceData* record, bool* decoded) {
  SetDecode decodedAhead;
  if (ahead != nullptr && ahead->takeFrom(before, manifest, digests, record, &decodedAhead)) {
    *decoded = logSetDecode(decodedAhead, *record);
    return true;
  }
  if (!readManifestOf(folder, manifest)) return false;
  const bool sealed = manifest->state == ManifestState::Read;
  FileDigests read;
  *decoded = decodeAcceptedSet(toWindowsPath(folder), record, sealed ? &read : nullptr);
  *digests = read.byName();
  return true;
}

}  // namespace

std::vector<std::string> watchedSetPaths(const std::string& folder) {
  std::vector<std::string> paths;
  for (const std::string& name : referencefiles::changeKeyFiles()) {
    paths.push_back(filePathText(folder, name));
  }
  for (const char* name :
       {panellayout::kStepInfoFile, drilllayout::kFile, referencefiles::kManifestFile}) {
    paths.push_back(filePathText(folder, name));
  }
  return paths;
}

SetSnapshot snapshotOf(const std::vector<std::string>& setPaths) {
  SetSnapshot snapshot;
  addQueriedFiles(setPaths, &snapshot);
  return snapshot;
}

bool queryKeyFiles(const std::vector<std::string>& paths, SetSnapshot* snapshot) {
  for (const std::string& path : paths) {
    platform::FileStatus status;
    const bool present = platform::queryFileStatus(path.c_str(), &status);
    if (refused(path, status, present)) return false;
    addFile(&status, snapshot);
  }
  return true;
}

void addQueriedFiles(const std::vector<std::string>& setPaths, SetSnapshot* snapshot) {
  for (std::size_t i = snapshot->fileKeys.size(); i < setPaths.size(); ++i) {
    platform::FileStatus status;
    const bool present = platform::queryFileStatus(setPaths[i].c_str(), &status);
    addFile(present ? &status : nullptr, snapshot);
  }
}

void takeKeys(const SetSnapshot& snapshot, LoadKeys* keys) {
  keys->writeTime = snapshot.writeTime;
  keys->fileKey.clear();
  for (std::size_t i = 0; i < referencefiles::changeKeyFiles().size(); ++i) {
    keys->fileKey += snapshot.fileKeys[i];
  }
}

bool decodeUnchangingSet(const std::string& folder, const std::vector<std::string>& setPaths,
                         SetSnapshot before, ReferenceData* record, LoadKeys* keys,
                         std::string* generation, ReferenceSetAhead* ahead) {
  for (int attempt = 1;; ++attempt) {
    ManifestRead manifest;
    std::map<std::string, FileDigest> digests;
    bool decoded = false;
    if (!decodeOnce(folder, before, attempt == 1 ? ahead : nullptr, &manifest, &digests, record,
                    &decoded)) {
      return false;
    }
    const bool sealed = manifest.state == ManifestState::Read;
    SetSnapshot after = snapshotOf(setPaths);
    const std::size_t changed = firstChange(before, after);
    const ManifestCheck check = sealed && changed == setPaths.size()
                                    ? checkAgainstManifest(folder, manifest.manifest, digests)
                                    : ManifestCheck();
    const Unsettled unsettled = unsettledBy(setPaths, changed, check);
    if (unsettled.path.empty() && check.verdict == ManifestVerdict::Refused) {
      logReferenceLoad("error: file " + check.path + " " + check.cause);
      return false;
    }
    if (unsettled.path.empty()) {
      takeKeys(before, keys);
      *generation = sealed ? manifest.manifest.generation : std::string();
      return decoded;
    }
    if (attempt == kDecodeAttempts) {
      logReferenceLoad("error: file " + unsettled.path + " " + unsettled.error);
      return false;
    }
    logReferenceLoad("warning: file " + unsettled.path + " " + unsettled.warning +
                     ", decoding again");
    // The next decode starts from an empty record, as the first did: an
    // optional file gone by then, or a decoder that never ran, must leave
    // nothing of this decode behind.
    clearInParallel(&record->windows);
    *record = ReferenceData();
    // Taken after this decode, before the next one: where that one starts.
    before = std::move(after);
  }
}

}  // namespace pcb
