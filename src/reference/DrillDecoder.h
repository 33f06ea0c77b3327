#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "reference/DecodeResult.h"
#include "reference/FileDigests.h"
#include "reference/records/ClassifiedDrills.h"

namespace pcb {

// Decodes a classified drills stream into `drills` and `drillClasses`,
// replacing their content. On failure both are left unchanged. Never throws.
DecodeResult decodeDrillsStream(const std::uint8_t* data, std::size_t size,
                                std::vector<ClassifiedDrill>* drills,
                                std::vector<DrillClass>* drillClasses);

// Reads "classified_drills.png" of the folder. The file is optional: a
// missing one leaves both lists unchanged and succeeds; one that is there but
// cannot be read or decoded fails. Never throws.
// With `digests`, the digest of every file read is added to it.
DecodeResult decodeDrills(const std::string& folderText, std::vector<ClassifiedDrill>* drills,
                          std::vector<DrillClass>* drillClasses, FileDigests* digests = nullptr);

}  // namespace pcb
