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

// Reads the version and, when it is the accepted format, decodes the set into
// `record`, which is empty; logs what failed. False when the load must stop
// with the stamp not loaded. A standard exception on this thread is logged
// and lets the load go on to the scale check, which then refuses an
// undecoded set. With `digests`, the digest of every file read is added to it.
bool decodeAcceptedSet(const std::string& folderText, ReferenceData* record,
                       FileDigests* digests = nullptr);

// Decodes the set as decodeAcceptedSet does, logging nothing: true only when
// the version is the accepted format and every file decoded, with nothing
// raised. Otherwise `record` holds whatever was decoded before the end.
bool decodeWholeSetQuietly(const std::string& folderText, ReferenceData* record,
                           FileDigests* digests) noexcept;

// The line of a set that decoded whole.
void logDecodedSet(const ReferenceData& record);

// One "cannot decode" line per failure.
void logDecodeFailures(const std::vector<DecodeFailure>& failures);

}  // namespace pcb
