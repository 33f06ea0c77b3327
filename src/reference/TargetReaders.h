#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "reference/DecodeResult.h"
#include "reference/records/TargetRecords.h"

namespace pcb {

// Decodes a target list stream into `targets`, replacing its content only
// when the whole stream decoded. Never throws.
DecodeResult decodeTargetRecords(const std::uint8_t* data, std::size_t size,
                                 std::vector<TargetRecord>* targets);

// Decodes a CCD target stream into `targets`, replacing its content only
// when the whole stream decoded. Never throws.
DecodeResult decodeCcdTargets(const std::uint8_t* data, std::size_t size, CcdTargetSet* targets);

// File forms: the file named by the path text. A file that cannot be read or
// decoded fails with the cause ("not a readable image") and, like every
// failure, leaves `targets` unchanged.
DecodeResult readTargetRecordsFile(const std::string& pathText, std::vector<TargetRecord>* targets);
DecodeResult readCcdTargetsFile(const std::string& pathText, CcdTargetSet* targets);

// Readers for the change-checked loading. `target` is the address of a
// Stamped<std::vector<TargetRecord>> (readTargetRecords) or of a
// Stamped<CcdTargetSet> (readCcdTargets); only its value is written, and only
// on success. False when the file cannot be read or is malformed; the cause is
// logged under "loadWithLastWriteTimeChecking", the change check that runs
// them. Never throw.
bool readTargetRecords(const char* pathText, void* target);
bool readCcdTargets(const char* pathText, void* target);

}  // namespace pcb
