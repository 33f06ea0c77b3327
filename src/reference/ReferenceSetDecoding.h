#pragma once

#include <string>
#include <vector>

#include "reference/FileDigests.h"
#include "reference/records/ReferenceData.h"

namespace pcb {

// One decoder of the set that did not finish: which file(s) and why.
struct DecodeFailure {
  std::string files;
  std::string reason;
};

// Decodes the set of `folderText` into `record` on four threads (windows,
// panel and step information, classified drills, hierarchy), started and
// joined in that order. Returns the decoders that failed; a failed decoder
// leaves its members empty. Never throws.
[[nodiscard]] std::vector<DecodeFailure> decodeReferenceSet(const std::string& folderText,
                                                            ReferenceData* record);

// How a decode of the set ended, before anything of it is logged.
struct SetDecode {
  enum class End { VersionUnread, VersionRefused, FilesFailed, Raised, Decoded };
  End end = End::VersionUnread;
  std::vector<DecodeFailure> failures;  // of VersionUnread and FilesFailed
  std::string raised;                   // the text of what Raised
};

// Reads the version and, when it is the accepted format, decodes the set into
// `record`, which is empty; logs nothing. A standard exception on this thread
// ends it as Raised; any other propagates. With `digests`, the digest of
// every file read is added to it.
SetDecode decodeSetQuietly(const std::string& folderText, ReferenceData* record,
                           FileDigests* digests);

// Logs how a decode ended; false when the load must stop with the stamp not
// loaded. A raised decode (or a failure to log) is logged and lets the load
// go on to the scale check, which then refuses an undecoded set.
bool logSetDecode(const SetDecode& decode, const ReferenceData& record);

// decodeSetQuietly, then logSetDecode. With `digests`, the digest of every
// file read is added to it.
bool decodeAcceptedSet(const std::string& folderText, ReferenceData* record,
                       FileDigests* digests = nullptr);

// One "cannot decode" line per failure.
void logDecodeFailures(const std::vector<DecodeFailure>& failures);

}  // namespace pcb
