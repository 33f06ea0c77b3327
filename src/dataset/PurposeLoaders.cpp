#include "dataset/PurposeLoaders.h"

#include "api/PCBOfflineDataImpl.h"
#include "common/LogFile.h"
#include "dataset/PurposeFrame.h"
#include "loading/PanelImagesAhead.h"
#include "loading/PerFileLoaders.h"
#include "loading/StageResultLoaders.h"
#include "reference/ReferenceSetLoader.h"
#include "scribbet/Scribbet.h"

namespace pcb {

namespace {

using Type = PCBOfflineDataRef::Type;

bool loadStageResults(PCBOfflineDataImpl& impl, int ccdIndex) {
  const std::string& folder = impl.folders.learnResultFolder;
  OfflineData& data = impl.data;
  return loadStage1Result(folder, ccdIndex, &data.stage1Result) &&
         loadStage2Result(folder, ccdIndex, &data.stage2Result) &&
         loadStage3Result(folder, ccdIndex, &data.stage3Result);
}

// Calibration, targets, panel images and reference records of one reference
// folder, in the order every reference purpose loads them. The two panel
// images decode on helper threads from the start, while the steps before
// theirs run; each step still checks its file and logs in its turn.
bool loadReferencePart(PCBOfflineDataImpl& impl, int ccdIndex, const std::string& folder,
                       ReferenceSet* set) {
  PanelImagesAhead imagesAhead(folder, *set);
  if (!loadStationCalibration(impl.folders.calibrationFolder, ccdIndex,
                              &impl.data.stationCalibration) ||
      !loadCcdTargets(folder, set) || !loadRegistrationTargets(folder, set)) {
    return false;
  }
  // Complement targets are optional: a missing or bad file never fails a purpose.
  loadComplementTargets(folder, set);
  return loadPanelImage(folder, set, imagesAhead.panelImage()) &&
         loadPanelCriticalImage(folder, set, imagesAhead.criticalImage()) &&
         loadReferenceData(folder, &set->geometry, set->panelImage.value);
}

}  // namespace

PCBOfflineDataRef loadData4Classify(PCBOfflineDataImpl& impl, int ccdIndex) {
  return runPurpose(impl, {"loadData4Classify", PCBOfflineDataRef::Classify}, ccdIndex, [&] {
    return loadStationCalibration(impl.folders.calibrationFolder, ccdIndex,
                                  &impl.data.stationCalibration) &&
           loadCcdTargets(impl.folders.inspectReferenceFolder, &impl.data.inspectReference) &&
           loadStageResults(impl, ccdIndex);
  });
}

PCBOfflineDataRef loadData4Inspect(PCBOfflineDataImpl& impl, int ccdIndex) {
  Scribbet::put(kLogFile, "loadData4Inspect", "start");
  return loadData4TemporarilyInspect(impl, ccdIndex, std::string());
}

PCBOfflineDataRef loadData4TemporarilyInspect(PCBOfflineDataImpl& impl, int ccdIndex,
                                              const std::string& onlineSettingsFolder) {
  const bool temporary = !onlineSettingsFolder.empty();
  const PurposeCall call{
      "loadData4TemporarilyInspect",
      temporary ? PCBOfflineDataRef::TemporarilyInspect : PCBOfflineDataRef::Inspect,
      &onlineSettingsFolder};
  return runPurpose(impl, call, ccdIndex, [&] {
    OfflineData& data = impl.data;
    const auto loadSettings = [&] {
      return temporary ? loadOnlineSettings(onlineSettingsFolder, &data.temporaryOnlineSettings)
                       : loadOnlineSettings(impl.folders.settingsFolder, &data.onlineSettings);
    };
    return loadReferencePart(impl, ccdIndex, impl.folders.inspectReferenceFolder,
                             &data.inspectReference) &&
           loadSettings() &&
           loadDefectTypeDescription(impl.folders.globalSettingsFolder, &data.defectTypes) &&
           loadStageResults(impl, ccdIndex);
  });
}

PCBOfflineDataRef loadData4LearnStageOne(PCBOfflineDataImpl& impl, int ccdIndex) {
  return runPurpose(
      impl, {"loadData4LearnStageOne", PCBOfflineDataRef::LearnStageOne}, ccdIndex, [&] {
        return loadReferencePart(impl, ccdIndex, impl.folders.learnReferenceFolder,
                                 &impl.data.learnReference) &&
               loadLearnSettings(impl.folders.settingsFolder, &impl.data.learnSettings);
      });
}

PCBOfflineDataRef loadData4LearnStageTwo(PCBOfflineDataImpl& impl, int ccdIndex) {
  return runPurpose(
      impl, {"loadData4LearnStageTwo", PCBOfflineDataRef::LearnStageTwo}, ccdIndex, [&] {
        return loadStage1Result(impl.folders.learnResultFolder, ccdIndex, &impl.data.stage1Result);
      });
}

PCBOfflineDataRef loadData4LearnStageThree(PCBOfflineDataImpl& impl, int ccdIndex) {
  return runPurpose(impl, {"loadData4LearnStageThree", PCBOfflineDataRef::LearnStageThree},
                    ccdIndex, [&] {
                      const std::string& folder = impl.folders.learnResultFolder;
                      return loadStage1Result(folder, ccdIndex, &impl.data.stage1Result) &&
                             loadStage2Result(folder, ccdIndex, &impl.data.stage2Result);
                    });
}

PCBOfflineDataRef loadData4Debug(PCBOfflineDataImpl& impl, int ccdIndex) {
  return runPurpose(impl, {"loadData4Debug", PCBOfflineDataRef::Debug}, ccdIndex, [&] {
    return loadReferencePart(impl, ccdIndex, impl.folders.inspectReferenceFolder,
                             &impl.data.inspectReference) &&
           loadOnlineSettings(impl.folders.settingsFolder, &impl.data.onlineSettings) &&
           loadStageResults(impl, ccdIndex);
  });
}

}  // namespace pcb
