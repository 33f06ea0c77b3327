#pragma once

#include <map>
#include <string>

#include "reference/FileDigests.h"
#include "reference/SetManifest.h"

namespace pcb {

// What one decode of a sealed set read, held against the set's manifest.
enum class ManifestVerdict {
  Matches,     // every file is the manifest's
  Mismatched,  // a file is not: the set is being replaced
  Refused      // the manifest cannot be the set's: it lacks a file or names one not there
};

struct ManifestCheck {
  ManifestVerdict verdict = ManifestVerdict::Matches;
  std::string path;   // path text of the file it is about
  std::string cause;  // for a refusal: what is wrong with it
};

// Checks the digests of the files a decode read (by name) against the
// manifest, and the files the manifest names that the decode did not read
// against their status: there, and of the manifest's size. A mismatch goes
// before a refusal, since a set being replaced explains both.
ManifestCheck checkAgainstManifest(const std::string& folder, const SetManifest& manifest,
                                   const std::map<std::string, FileDigest>& read);

}  // namespace pcb
