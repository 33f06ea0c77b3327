#include "reference/ReferenceSetAhead.h"

#include <exception>
#include <utility>

#include "common/PathText.h"
#include "platform/ParallelLoop.h"
#include "reference/ReferenceFiles.h"
#include "reference/ReferenceSetDecoding.h"

namespace pcb {

ReferenceSetAhead::~ReferenceSetAhead() {
  wait();
  releaseRecord();
}

void ReferenceSetAhead::start(const std::string& folder, const LoadStamp& stamp) noexcept {
  if (stamp.loaded) return;
  try {
    folder_ = folder;
    thread_ = std::thread([this] { decodeSet(); });
  } catch (const std::exception&) {
    // No thread (or no memory for the folder): the step decodes on its own.
  }
}

void ReferenceSetAhead::decodeSet() noexcept {
  try {
    // As the step's first decode: the files' status first, then the
    // manifest, then the files; the step's own status query afterwards
    // tells whether anything changed since this one.
    keysBefore_ = snapshotOf(watchedSetPaths(folder_)).fileKeys;
    manifest_ = readSetManifest(filePathText(folder_, referencefiles::kManifestFile));
    // The step reads a damaged manifest again, to log it.
    if (manifest_.state == ManifestState::Damaged) return;
    const bool sealed = manifest_.state == ManifestState::Read;
    FileDigests read;
    decode_ = decodeSetQuietly(toWindowsPath(folder_), &record_, sealed ? &read : nullptr);
    digests_ = read.byName();
    decoded_ = true;
  } catch (...) {
    decoded_ = false;
  }
  // A decode that cannot be taken gives its memory back now, not when the
  // load ends.
  if (!decoded_) releaseRecord();
}

void ReferenceSetAhead::releaseRecord() noexcept {
  clearInParallel(&record_.windows);
  record_ = ReferenceData();
}

void ReferenceSetAhead::wait() noexcept {
  if (thread_.joinable()) thread_.join();
}

bool ReferenceSetAhead::takeFrom(const SetSnapshot& before, ManifestRead* manifest,
                                 std::map<std::string, FileDigest>* digests, ReferenceData* record,
                                 SetDecode* decode) noexcept {
  wait();
  if (!decoded_) return false;
  decoded_ = false;
  // The write times the keys are made of are in the keys as well.
  if (before.fileKeys != keysBefore_) {
    // The step decodes the files it found; this decode would only hold the
    // memory that one needs.
    releaseRecord();
    return false;
  }
  *manifest = std::move(manifest_);
  *digests = std::move(digests_);
  *record = std::move(record_);
  *decode = std::move(decode_);
  return true;
}

}  // namespace pcb
