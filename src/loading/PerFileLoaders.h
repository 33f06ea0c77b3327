#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "common/LoadStamp.h"
#include "loading/ChangeCheckedLoading.h"
#include "loading/HeldReads.h"
#include "loading/ReferenceSet.h"
#include "loading/StationCalibration.h"
#include "settings/LearnSettings.h"
#include "settings/OnlineSettings.h"

// One loader per file (or pair of files) of the data set outside the learn
// results and the reference records. Each builds the file's path text from a
// data folder and returns the change check's result; the member keeps its
// previous content when the file is missing.
// REQUIRES: the caller holds the data set's load lock.
namespace pcb {

// "StationConfig.json", then "ccd<N>.json" of the calibration folder, through
// the calibration's one stamp; the second file is not tried when the first
// fails. With `held` (may be null), a file read again whose bytes are those
// its member was parsed from keeps the member unparsed: every status query,
// read and log line stays as it is.
bool loadStationCalibration(const std::string& calibrationFolder, int ccdIndex,
                            StationCalibration* calibration, HeldReads* held = nullptr);

bool loadCcdTargets(const std::string& referenceFolder, ReferenceSet* set);
bool loadRegistrationTargets(const std::string& referenceFolder, ReferenceSet* set);
bool loadComplementTargets(const std::string& referenceFolder, ReferenceSet* set);

// The two panel images; each takes its image from `ahead` (may be null; see
// PanelImagesAhead) when that decoded the very file its change check finds.
bool loadPanelImage(const std::string& referenceFolder, ReferenceSet* set,
                    ReadAhead* ahead = nullptr);
bool loadPanelCriticalImage(const std::string& referenceFolder, ReferenceSet* set,
                            ReadAhead* ahead = nullptr);

bool loadDefectTypeDescription(const std::string& globalSettingsFolder,
                               Stamped<nlohmann::json>* defectTypes);

// "PCBOnlineSettings.json" of `settingsFolder` (the data set's settings
// folder, or the caller's folder for the temporary settings).
bool loadOnlineSettings(const std::string& settingsFolder, OnlineSettings* settings);
bool loadLearnSettings(const std::string& settingsFolder, LearnSettings* settings);

}  // namespace pcb
