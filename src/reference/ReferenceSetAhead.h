#pragma once

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "common/LoadStamp.h"
#include "reference/FileDigests.h"
#include "reference/ReferenceSetDecoding.h"
#include "reference/ReferenceSetSnapshot.h"
#include "reference/SetManifest.h"
#include "reference/records/ReferenceData.h"

namespace pcb {

// The records of a reference folder decoded on a helper thread from `start`
// on, while the steps before the records run (the panel images): a first
// load then waits for the slower of the panel images and the records instead
// of for both one after the other. The records' step takes the decode, and
// logs how it ended as its own would, only when the set's files are, by
// every change key, as the helper found them before it read them; otherwise
// the step decodes as it always did. A decode that raised something other
// than a standard exception, or met a damaged manifest, is not taken either:
// the step meets and logs that itself. The helper logs nothing and raises
// nothing; it is joined by the time the object is destroyed, on every way
// out of the load.
class ReferenceSetAhead {
 public:
  ReferenceSetAhead() = default;
  ReferenceSetAhead(const ReferenceSetAhead&) = delete;
  ReferenceSetAhead& operator=(const ReferenceSetAhead&) = delete;
  ~ReferenceSetAhead();

  // Starts decoding the set of `folder`, unless `stamp` (the set's) holds a
  // successful load: such a set is most often still the one loaded, which
  // only the step's change check tells, and decoding it for nothing would
  // cost a call that reads nothing. Starts nothing when no thread can be
  // started. Call once.
  void start(const std::string& folder, const LoadStamp& stamp) noexcept;

  // When the files were as `before` holds them when the decode began: moves
  // the manifest, the digests of a sealed set's files, the record and how
  // the decode ended into the targets and returns true. Otherwise returns
  // false and leaves the targets alone. Waits for the decode to end; it is
  // taken at most once.
  bool takeFrom(const SetSnapshot& before, ManifestRead* manifest,
                std::map<std::string, FileDigest>* digests, ReferenceData* record,
                SetDecode* decode) noexcept;

  // Waits until the decode, if one was started, has ended.
  void wait() noexcept;

 private:
  // The helper thread's part.
  void decodeSet() noexcept;
  // Frees the decoded windows on all cores: they are many small blocks.
  void releaseRecord() noexcept;

  std::string folder_;
  std::thread thread_;
  // Written by the helper thread only, and read only after it was joined.
  bool decoded_ = false;
  std::vector<std::string> keysBefore_;
  ManifestRead manifest_;
  SetDecode decode_;
  std::map<std::string, FileDigest> digests_;
  ReferenceData record_;
};

}  // namespace pcb
