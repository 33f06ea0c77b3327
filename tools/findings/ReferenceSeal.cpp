/*
 * Writes and judges the manifest that seals a reference folder. Both directions rest on
 * manifestOfFolder, which describes the files as they are now: sealFolder writes that description
 * out as the new manifest, checkSeal holds it against the manifest already there. The SealCheck
 * that comes out is turned into a decision by sealAccepted and into words by sealText. Nothing is
 * kept between calls, so a verdict speaks only for the moment the files were read.
 */
#include "findings/ReferenceSeal.h"

#include <filesystem>
#include <fstream>

#include "api/DataFolders.h"
#include "common/PathText.h"
#include "platform/FolderSwap.h"
#include "reference/ManifestCheck.h"
#include "reference/ReferenceFiles.h"
#include "reference/SetManifest.h"

namespace pcb::tool {

namespace {

namespace fs = std::filesystem;

SealCheck mismatchOf(std::string generation, std::string file, std::string reason) {
  return {SealState::Mismatched, std::move(generation), std::move(file), std::move(reason)};
}

}  // namespace

std::vector<std::string> referenceFoldersOf(const std::string& root, const std::string& outer,
                                            const std::string& inner) {
  const DataFolders folders = makeDataFolders(root, outer, inner);
  std::vector<std::string> present;
  for (const std::string& folder : {folders.inspectReferenceFolder, folders.learnReferenceFolder}) {
    std::error_code error;
    // With the error_code overload a folder that cannot be examined counts as absent instead of
    // throwing.
    if (fs::is_directory(folder, error)) present.push_back(folder);
  }
  return present;
}

SealCheck checkSeal(const std::string& folder) {
  const std::string manifestPath = filePathText(folder, referencefiles::kManifestFile);
  const ManifestRead manifest = readSetManifest(manifestPath);
  if (manifest.state == ManifestState::Absent) return {};
  if (manifest.state == ManifestState::Damaged) {
    return {SealState::Damaged, {}, manifestPath, manifest.reason};
  }
  const std::string& generation = manifest.manifest.generation;
  SetManifest now;
  std::string error;
  // The manifest itself was sound here, so a set that cannot be read counts as mismatched, not
  // damaged, and keeps its generation.
  if (!manifestOfFolder(folder, &now, &error))
    return mismatchOf(generation, error, "cannot be read");
  const ManifestCheck check = checkAgainstManifest(folder, manifest.manifest, now.files);
  switch (check.verdict) {
    case ManifestVerdict::Matches:
      return {SealState::Verified, generation, {}, {}};
    case ManifestVerdict::Mismatched:
      return mismatchOf(generation, check.path, "does not match the set's manifest");
    case ManifestVerdict::Refused:
      break;
  }
  // A refused check is also reported as mismatched, but with the cause the check gave instead of
  // the fixed wording.
  return mismatchOf(generation, check.path, check.cause);
}

const char* sealStateName(SealState state) {
  switch (state) {
    case SealState::Unsealed:
      return "unsealed";
    case SealState::Verified:
      return "verified";
    case SealState::Mismatched:
      return "mismatched";
    case SealState::Damaged:
      break;
  }
  return "damaged";
}

bool sealAccepted(const SealCheck& seal, bool requireSealed) {
  return seal.state == SealState::Verified || (seal.state == SealState::Unsealed && !requireSealed);
}

std::string sealText(const SealCheck& seal) {
  switch (seal.state) {
    case SealState::Unsealed:
      return "unsealed";
    case SealState::Verified:
      return "sealed and verified, generation " + seal.generation;
    case SealState::Mismatched:
      return "sealed and MISMATCHED: file " + seal.file + " " + seal.reason;
    case SealState::Damaged:
      break;
  }
  return "sealed, DAMAGED manifest: file " + seal.file + ": " + seal.reason;
}

std::string sealFolder(const std::string& folder, std::string* error) {
  SetManifest manifest;
  if (!manifestOfFolder(folder, &manifest, error)) return {};
  const fs::path target = fs::path(folder) / referencefiles::kManifestFile;
  // In the same folder as the manifest, so the rename below stays within one file system.
  const fs::path temporary =
      fs::path(folder) / (std::string(".") + referencefiles::kManifestFile + ".tmp");
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << manifestDocument(manifest);
    // Closed before the test, because buffered bytes may reach the file only now and a full disk
    // would otherwise go unnoticed.
    out.close();
    if (!out) {
      *error = "cannot write " + temporary.string();
      return {};
    }
  }
  // The content must be on the disk before the rename, or a power cut could leave the manifest's
  // name on a file without its content.
  if (!platform::flushToDisk(temporary.string(), error)) return {};
  std::error_code renameError;
  fs::rename(temporary, target, renameError);
  if (renameError) {
    *error = "cannot rename " + temporary.string() + " to " + target.string() + ": " +
             renameError.message();
    return {};
  }
  return manifest.generation;
}

}  // namespace pcb::tool
