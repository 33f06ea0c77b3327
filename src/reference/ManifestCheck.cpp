/*
 * Compares the files a decode read, and then the ones it did not, with a set's manifest and
 * returns one verdict. A mismatch ends the check at once, while a refusal is only remembered, so a
 * later mismatch can still take its place.
 */
#include "reference/ManifestCheck.h"

#include "common/PathText.h"
#include "platform/FileStatus.h"

namespace pcb {

namespace {

// The check of one file the decode did not read: only its status is at hand.
ManifestCheck checkUnread(const std::string& pathText, const FileDigest& entry) {
  platform::FileStatus status;
  if (!platform::queryFileStatus(pathText.c_str(), &status)) {
    return {ManifestVerdict::Refused, pathText, "is named by the set's manifest but is not there"};
  }
  // An equal size is enough here, since the contents were not read and cannot be compared.
  if (static_cast<std::uint64_t>(status.size) != entry.size) {
    return {ManifestVerdict::Mismatched, pathText, {}};
  }
  return {};
}

}  // namespace

ManifestCheck checkAgainstManifest(const std::string& folder, const SetManifest& manifest,
                                   const std::map<std::string, FileDigest>& read) {
  ManifestCheck refusal;
  // Keeps the first refusal and drops later ones. If a.png is not in the manifest and b.png has
  // another digest, the result is the mismatch of b.png.
  const auto keepFirstRefusal = [&refusal](ManifestCheck check) {
    if (refusal.verdict == ManifestVerdict::Matches) refusal = std::move(check);
  };
  for (const auto& [name, digest] : read) {
    const auto entry = manifest.files.find(name);
    const std::string pathText = filePathText(folder, name);
    if (entry == manifest.files.end()) {
      keepFirstRefusal({ManifestVerdict::Refused, pathText, "is not in the set's manifest"});
    } else if (!(entry->second == digest)) {
      return {ManifestVerdict::Mismatched, pathText, {}};
    }
  }
  for (const auto& [name, entry] : manifest.files) {
    if (read.count(name) != 0) continue;
    ManifestCheck check = checkUnread(filePathText(folder, name), entry);
    if (check.verdict == ManifestVerdict::Mismatched) return check;
    if (check.verdict == ManifestVerdict::Refused) keepFirstRefusal(std::move(check));
  }
  return refusal;
}

}  // namespace pcb
