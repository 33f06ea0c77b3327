#pragma once

// The file names of a data set, each spelt once: the loaders, the geometry's
// refusals, the test-data writer and the tool all name a file from here, so a
// log line names exactly the file that was opened. The folders they lie in
// are the caller's (api/DataFolders.h). The functions are exported for the
// sample library, which writes every file of a set.

#include <string>

#include "../platform/LibraryExport.h"

namespace pcb::datafiles {

// The ending of every JSON file of a data set.
constexpr const char* kJsonExtension = ".json";

// The station's JSON files: the calibration folder's station configuration,
// the global settings folder's defect types and a settings folder's online
// and learn settings.
constexpr const char* kStationConfig = "StationConfig.json";
constexpr const char* kDefectTypeDescription = "defectTypeDescription.json";
constexpr const char* kOnlineSettings = "PCBOnlineSettings.json";
constexpr const char* kLearnSettings = "PCBLearnSettings.json";

// A camera's files: "ccd<N>.json" in the calibration folder and in the folder
// of each learn stage, and beside stage two's the two histogram images.
constexpr const char* kStage1Folder = "Stage1";
constexpr const char* kStage2Folder = "Stage2";
constexpr const char* kStage3Folder = "Stage3";
PCBOFFLINEDATA_EXPORT std::string cameraFileName(int ccdIndex);
PCBOFFLINEDATA_EXPORT std::string conductorHistogramFileName(int ccdIndex);
PCBOFFLINEDATA_EXPORT std::string laminateHistogramFileName(int ccdIndex);

// A reference folder's byte-record files.
constexpr const char* kVersionInfo = "reference_version_info.png";
constexpr const char* kPanelHierarchy = "reference_panel_hierarchy.png";
constexpr const char* kPanelInfo = "reference_panel_info.png";
constexpr const char* kStepInfo = "reference_step_info.png";
constexpr const char* kClassifiedDrills = "classified_drills.png";
constexpr const char* kCcdTargets = "ccd_targets.png";
constexpr const char* kRegistrationTargets = "registration_targets_x2.png";
constexpr const char* kComplementTargets = "complement_targets_x2.png";

// A reference folder's window files: "reference_window_0.png" to
// "reference_window_5.png".
constexpr int kWindowFileCount = 6;
constexpr const char* kWindowFileStem = "reference_window_";
constexpr const char* kWindowFileExtension = ".png";
PCBOFFLINEDATA_EXPORT std::string windowFileName(int index);

// A reference folder's optional manifest: the generation of the set and the
// size and hash of each of its files, written last by whoever sealed it.
constexpr const char* kReferenceManifest = "reference_manifest.json";

// A reference folder's pixel images, not byte records: the binarised panel
// and the critical areas.
constexpr const char* kPanelImage = "panel_image.png";
constexpr const char* kPanelCriticalImage = "panel_critical_image.png";

}  // namespace pcb::datafiles
