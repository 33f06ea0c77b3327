#include "reference/ReferenceSetSnapshot.h"

#include <utility>

#include "platform/FileStatus.h"
#include "platform/ParallelLoop.h"
#include "platform/WriteTime.h"
#include "reference/ReferenceFiles.h"
#include "reference/ReferenceLoadLog.h"
#include "reference/ReferenceSetDecoding.h"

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

SetSnapshot snapshotOf(const std::vector<std::string>& setPaths) {
  SetSnapshot snapshot;
  addQueriedFiles(setPaths, &snapshot);
  return snapshot;
}

// Index of the first file whose key differs, or the file count.
std::size_t firstChange(const SetSnapshot& before, const SetSnapshot& after) {
  std::size_t i = 0;
  while (i < before.fileKeys.size() && before.fileKeys[i] == after.fileKeys[i]) ++i;
  return i;
}

}  // namespace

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

bool decodeUnchangingSet(const std::string& folderText, const std::vector<std::string>& setPaths,
                         SetSnapshot before, ReferenceData* record, LoadKeys* keys) {
  for (int attempt = 1;; ++attempt) {
    const bool decoded = decodeAcceptedSet(folderText, record);
    SetSnapshot after = snapshotOf(setPaths);
    const std::size_t changed = firstChange(before, after);
    if (changed == setPaths.size()) {
      takeKeys(before, keys);
      return decoded;
    }
    if (attempt == kDecodeAttempts) {
      logReferenceLoad("error: file " + setPaths[changed] +
                       " kept changing while the set was loaded");
      return false;
    }
    logReferenceLoad("warning: file " + setPaths[changed] +
                     " changed while the set was loaded, decoding again");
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
