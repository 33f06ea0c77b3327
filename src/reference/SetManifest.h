#pragma once

// A reference set's manifest: which generation of the set the folder holds
// and, for each of its files, the size and hash that generation's files
// have. Whoever replaces a set writes the manifest last, so a folder whose
// files do not match its manifest is one being replaced.

#include <map>
#include <string>

#include "reference/FileDigests.h"

namespace pcb {

struct SetManifest {
  std::string generation;
  std::map<std::string, FileDigest> files;  // by file name
};

// How reading a folder's manifest ended.
enum class ManifestState { Absent, Read, Damaged };

struct [[nodiscard]] ManifestRead {
  ManifestState state = ManifestState::Absent;
  // Short lowercase cause for a log line after the file's path ("not JSON",
  // "names unknown.png, no file of a reference set"); empty unless damaged.
  std::string reason;
  SetManifest manifest;
};

// Reads the manifest file of the path text: a regular file of at most the
// JSON budget (pcb::loadLimits().maxJsonBytes) holding {"generation": text,
// "files": {name: {"size": count, "xxh3_128": 32 hex digits}}}, every name
// a file of a reference set (referencefiles::allFiles()). Never throws
// except std::bad_alloc.
ManifestRead readSetManifest(const std::string& pathText);

// The manifest of the files of a reference set in `folder` as they are now:
// the digest of each of referencefiles::allFiles() that is there, and their
// generation. False with `error` (path text and cause) for a file that is
// there but cannot be read.
bool manifestOfFolder(const std::string& folder, SetManifest* manifest, std::string* error);

// The manifest as the JSON text readSetManifest reads.
std::string manifestDocument(const SetManifest& manifest);

// The generation of a set of files: the hash of their names, sizes and
// hashes, so sealing the same files twice gives the same generation.
std::string generationOf(const std::map<std::string, FileDigest>& files);

}  // namespace pcb
