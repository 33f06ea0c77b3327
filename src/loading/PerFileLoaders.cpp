#include "loading/PerFileLoaders.h"

#include "common/DataFileNames.h"
#include "common/PathText.h"
#include "loading/ChangeCheckedLoading.h"
#include "loading/ImageReaders.h"
#include "loading/JsonFile.h"
#include "reference/TargetReaders.h"

namespace pcb {

namespace {

bool loadFile(const std::string& folder, const char* name, LoadStamp* stamp, FileReader reader,
              void* target, ReadAhead* ahead = nullptr) {
  const std::string path = filePathText(folder, name);
  return loadWithLastWriteTimeChecking(path.c_str(), stamp, reader, target, ahead);
}

}  // namespace

bool loadStationCalibration(const std::string& calibrationFolder, int ccdIndex,
                            StationCalibration* calibration) {
  if (!loadFile(calibrationFolder, datafiles::kStationConfig, &calibration->stamp, readJsonValue,
                &calibration->stationConfig)) {
    return false;
  }
  const std::string ccdFile = datafiles::cameraFileName(ccdIndex);
  return loadFile(calibrationFolder, ccdFile.c_str(), &calibration->stamp, readJsonValue,
                  &calibration->ccdConfig);
}

bool loadCcdTargets(const std::string& referenceFolder, ReferenceSet* set) {
  return loadFile(referenceFolder, datafiles::kCcdTargets, &set->ccdTargets.stamp, readCcdTargets,
                  &set->ccdTargets);
}

bool loadRegistrationTargets(const std::string& referenceFolder, ReferenceSet* set) {
  return loadFile(referenceFolder, datafiles::kRegistrationTargets, &set->registrationTargets.stamp,
                  readTargetRecords, &set->registrationTargets);
}

bool loadComplementTargets(const std::string& referenceFolder, ReferenceSet* set) {
  return loadFile(referenceFolder, datafiles::kComplementTargets, &set->complementTargets.stamp,
                  readTargetRecords, &set->complementTargets);
}

bool loadPanelImage(const std::string& referenceFolder, ReferenceSet* set, ReadAhead* ahead) {
  return loadFile(referenceFolder, datafiles::kPanelImage, &set->panelImage.stamp, readMaskImage,
                  &set->panelImage.value, ahead);
}

bool loadPanelCriticalImage(const std::string& referenceFolder, ReferenceSet* set,
                            ReadAhead* ahead) {
  return loadFile(referenceFolder, datafiles::kPanelCriticalImage, &set->panelCriticalImage.stamp,
                  readGrayscaleImage, &set->panelCriticalImage.value, ahead);
}

bool loadDefectTypeDescription(const std::string& globalSettingsFolder,
                               Stamped<nlohmann::json>* defectTypes) {
  return loadFile(globalSettingsFolder, datafiles::kDefectTypeDescription, &defectTypes->stamp,
                  readJsonValue, &defectTypes->value);
}

bool loadOnlineSettings(const std::string& settingsFolder, OnlineSettings* settings) {
  return loadFile(settingsFolder, datafiles::kOnlineSettings, &settings->stamp,
                  readJsonRecord<OnlineSettings, readOnlineSettings>, settings);
}

bool loadLearnSettings(const std::string& settingsFolder, LearnSettings* settings) {
  return loadFile(settingsFolder, datafiles::kLearnSettings, &settings->stamp,
                  readJsonRecord<LearnSettings, readLearnSettings>, settings);
}

}  // namespace pcb
