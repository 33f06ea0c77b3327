/*
 * Each loader binds a file name, a stamp, a reader and a target, and hands them to the change
 * check through loadFile. The calibration loader goes through loadCalibrationFile first, which
 * picks the reader by whether a digest is held. The target travels as an untyped pointer, so
 * reader and target type must be changed together.
 */
#include "loading/PerFileLoaders.h"

#include "common/DataFileNames.h"
#include "common/PathText.h"
#include "loading/ChangeCheckedLoading.h"
#include "loading/ImageReaders.h"
#include "loading/JsonFile.h"
#include "reference/TargetReaders.h"

namespace pcb {

namespace {

// The compiler cannot check that `target` points at the type `reader` expects; a mismatch shows
// only at run time.
bool loadFile(const std::string& folder, const char* name, LoadStamp* stamp, FileReader reader,
              void* target, ReadAhead* ahead = nullptr) {
  const std::string path = filePathText(folder, name);
  return loadWithLastWriteTimeChecking(path.c_str(), stamp, reader, target, ahead);
}

// One calibration file into `value` through the calibration's stamp; with
// `source`, kept unparsed when its bytes are the ones it was parsed from.
bool loadCalibrationFile(const std::string& folder, const char* name, LoadStamp* stamp,
                         nlohmann::json* value, FileDigest* source) {
  if (source == nullptr) return loadFile(folder, name, stamp, readJsonValue, value);
  // This reader's target is the pair of value and digest, not the JSON value itself. The pair
  // lives on the stack, so it serves this one call only.
  DigestedJson target{value, source};
  return loadFile(folder, name, stamp, readJsonValueUnlessSameBytes, &target);
}

}  // namespace

// When the second file fails, stationConfig may already hold newly read content, so false does not
// mean that the calibration is unchanged.
bool loadStationCalibration(const std::string& calibrationFolder, int ccdIndex,
                            StationCalibration* calibration, HeldReads* held) {
  if (!loadCalibrationFile(calibrationFolder, datafiles::kStationConfig, &calibration->stamp,
                           &calibration->stationConfig,
                           held != nullptr ? &held->stationConfig : nullptr)) {
    return false;
  }
  const std::string ccdFile = datafiles::cameraFileName(ccdIndex);
  return loadCalibrationFile(calibrationFolder, ccdFile.c_str(), &calibration->stamp,
                             &calibration->ccdConfig, held != nullptr ? &held->ccdConfig : nullptr);
}

// The reader gets the whole stamped member as its target, whereas the panel image loaders pass
// only the value.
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

// `ahead` must belong to the same image: panelImage() of PanelImagesAhead here, criticalImage()
// for the critical image, as each was started with its own path and decoder.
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
  // The template arguments turn the record's own reader into a plain FileReader; the record type
  // named there must be that of `settings`.
  return loadFile(settingsFolder, datafiles::kOnlineSettings, &settings->stamp,
                  readJsonRecord<OnlineSettings, readOnlineSettings>, settings);
}

bool loadLearnSettings(const std::string& settingsFolder, LearnSettings* settings) {
  return loadFile(settingsFolder, datafiles::kLearnSettings, &settings->stamp,
                  readJsonRecord<LearnSettings, readLearnSettings>, settings);
}

}  // namespace pcb
