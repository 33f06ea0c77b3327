#pragma once

// Sealing a data set's reference sets: the manifest that lets a load tell a
// set being replaced from a sound one, written and judged.

#include <string>
#include <vector>

namespace pcb::tool {

// The reference folders of the data set that are there (inspect, then
// learn), as native paths.
std::vector<std::string> referenceFoldersOf(const std::string& root, const std::string& outer,
                                            const std::string& inner);

// What a reference folder's manifest says about its files now.
enum class SealState {
  Unsealed,    // no manifest
  Verified,    // every file is the manifest's
  Mismatched,  // a file is not, or the manifest lacks one or names one not there
  Damaged      // the manifest is no sound manifest
};

struct SealCheck {
  SealState state = SealState::Unsealed;
  std::string generation;  // when it has a sound manifest
  std::string file;        // path text of the file a mismatch is about, or of the manifest
  std::string reason;      // "does not match the set's manifest", ...; empty when verified
};

// Reads every file of the folder's set that is there and holds it against
// the folder's manifest.
SealCheck checkSeal(const std::string& folder);

// "unsealed", "verified", "mismatched", "damaged".
const char* sealStateName(SealState state);

// Whether check accepts the seal: a mismatched or damaged one never, an
// unsealed one unless sealing is required.
bool sealAccepted(const SealCheck& seal, bool requireSealed);

// How check names the seal of the reference set of `folder`: "sealed and
// verified, generation G", "sealed and MISMATCHED: file F does not match the
// set's manifest", "sealed, DAMAGED manifest: file F: reason", "unsealed".
std::string sealText(const SealCheck& seal);

// Writes the manifest of the files of the folder's set as they are now:
// into a temporary file, flushed, then renamed over the manifest, so a load
// never reads half a manifest. Returns the generation; on failure an empty
// text and `error` says why.
std::string sealFolder(const std::string& folder, std::string* error);

}  // namespace pcb::tool
