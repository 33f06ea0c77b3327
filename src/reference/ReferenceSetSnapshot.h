#pragma once

#include <string>
#include <vector>

#include "common/LoadKeys.h"
#include "reference/records/ReferenceData.h"

namespace pcb {

// What every file of the set looked like at one moment: its key, or that it
// was not there. The key files (referencefiles::changeKeyFiles()) come
// first, in key order.
struct SetSnapshot {
  std::vector<std::string> fileKeys;
  std::string writeTime;  // time key of the key files
};

class ReferenceSetAhead;

// The files of the set of `folder` that a load watches for changes while it
// decodes, as path texts: the key files in key order, then the step
// information and the drills, decoded as well, and the manifest, so that a
// set sealed or replaced during a decode is decoded again.
std::vector<std::string> watchedSetPaths(const std::string& folder);

// The status of every key file, taken once: the existence check, the change
// keys and the snapshot the first decode starts from read the same query.
// Fails with the first missing file or one that is no regular file, logging
// only that one.
bool queryKeyFiles(const std::vector<std::string>& paths, SetSnapshot* snapshot);

// Queries the files of `setPaths` that the snapshot does not hold yet.
void addQueriedFiles(const std::vector<std::string>& setPaths, SetSnapshot* snapshot);

// The status of every file of `setPaths`, taken now; logs nothing.
SetSnapshot snapshotOf(const std::vector<std::string>& setPaths);

// The time and file keys of the key files in `snapshot`.
void takeKeys(const SetSnapshot& snapshot, LoadKeys* keys);

// Decodes the set of `folder` (decodeAcceptedSet) until no file of
// `setPaths` changed during a decode, at most three times: a file written
// while it is read may decode to a mix of its old and new content, or a set
// to a mix of two. When the folder holds a manifest (its path is one of
// `setPaths`), a decode whose files do not match it is taken as one during
// a change as well: a set replaced file by file is a mix of two whole sets
// that no change key tells apart. A damaged manifest, or one that lacks a
// file the decode read or names one that is not there, fails the load.
// `before` is what the files looked like before the first decode; `record`
// is empty at the start. On success `keys` holds the time and file keys the
// decoded files had, and `generation` the manifest's generation (empty for
// an unsealed set). The first decode is taken from `ahead` (may be null)
// when that one decoded the set whole from files as `before` found them.
bool decodeUnchangingSet(const std::string& folder, const std::vector<std::string>& setPaths,
                         SetSnapshot before, ReferenceData* record, LoadKeys* keys,
                         std::string* generation, ReferenceSetAhead* ahead);

}  // namespace pcb
