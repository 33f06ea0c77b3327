#pragma once

#include <string>

#include "loading/HeldReads.h"
#include "settings/Stage1Result.h"
#include "settings/Stage2Result.h"
#include "settings/Stage3Result.h"

// Loaders of the three learn-stage results of one camera: "ccd<N>.json" in the
// "Stage1", "Stage2" and "Stage3" subfolders of the learn-result folder, read
// through the change check with the record's own stamp. Each returns the
// change check's result; on false the record keeps what its reader stored
// before it failed. REQUIRES: the caller holds the data set's load lock.
namespace pcb {

bool loadStage1Result(const std::string& learnResultFolder, int ccdIndex, Stage1Result* result);

// Whenever the JSON file loads (freshly or found unchanged), also re-reads
// "ccd<N>_conductorHist1D.png" and "ccd<N>_laminateHist1D.png" as grayscale
// images, bypassing the change check; a missing image leaves an empty image
// and still gives true, one that is there but cannot be read or decoded
// leaves an empty image, logs its cause under "loadStage2Result" and gives
// false (the laminate image is then not read). With `held` (may be null), an
// image whose bytes are those of the image held there is not decoded again:
// the member gets a copy of the held image, of its own, as a decode would
// give it. The file is read whole either way.
bool loadStage2Result(const std::string& learnResultFolder, int ccdIndex, Stage2Result* result,
                      HeldReads* held = nullptr);

bool loadStage3Result(const std::string& learnResultFolder, int ccdIndex, Stage3Result* result);

}  // namespace pcb
