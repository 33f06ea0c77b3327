#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "reference/DecodeResult.h"
#include "reference/FileDigests.h"
#include "reference/records/PanelInfo.h"
#include "reference/records/ReferenceData.h"

namespace pcb {

// Decodes a panel information stream into `scale`, `panelAux`,
// `regionGroups`, `markedPolylineGroups` and `outlines` of `record`. Bytes
// after the outlines are ignored. On failure the record is left unchanged.
// Never throws.
DecodeResult decodePanelInfoStream(const std::uint8_t* data, std::size_t size,
                                   ReferenceData* record);

// Decodes a step information stream into `steps`, replacing its content.
// On failure `steps` is emptied. Never throws.
DecodeResult readStepInfoStream(const std::uint8_t* data, std::size_t size,
                                std::vector<StepRecord>* steps);

// Reads "reference_step_info.png" of the folder. The file is optional: a
// missing one gives no steps and success; one that is there but cannot be
// read or decoded fails.
// With `digests`, the digest of every file read is added to it.
DecodeResult readStepInfo(const std::string& folderText, std::vector<StepRecord>* steps,
                          FileDigests* digests = nullptr);

// Appends every step's points, polygons and codes, repeated over its
// placements, to `stepPoints`, `stepPolygons` and `stepCodes` of `record`.
// Placement 0 stands for the stored geometry and is never applied. Fails,
// leaving the record unchanged, when a placement that has to be applied is
// not a 2x2 or 2x3 one-channel float or double matrix, or when the expanded
// lists would pass the geometry budget (pcb::loadLimits()). Never throws.
DecodeResult expandSteps(const std::vector<StepRecord>& steps, ReferenceData* record);

// Reads "reference_panel_info.png" and then "reference_step_info.png" of the
// folder with the step expansion. Writes only the panel and step members of
// `record`, and only when everything decoded. A panel file that cannot
// be read or decoded fails, writes nothing and reads no steps. Never throws.
// With `digests`, the digest of every file read is added to it.
DecodeResult decodePanelInfo(const std::string& folderText, ReferenceData* record,
                             FileDigests* digests = nullptr);

}  // namespace pcb
