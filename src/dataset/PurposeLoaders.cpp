#include "dataset/PurposeLoaders.h"

#include "api/PCBOfflineDataImpl.h"
#include "common/LogFile.h"
#include "dataset/PurposeFrame.h"
#include "loading/ChangeCheckedLoading.h"
#include "loading/PanelImagesAhead.h"
#include "loading/PerFileLoaders.h"
#include "loading/StageResultLoaders.h"
#include "reference/ReferenceSetAhead.h"
#include "reference/ReferenceSetLoader.h"
#include "scribbet/Scribbet.h"

namespace pcb {

namespace {

using Type = PCBOfflineDataRef::Type;

bool loadStageResults(PCBOfflineDataImpl& impl, int ccdIndex) {
  const std::string& folder = impl.folders.learnResultFolder;
  OfflineData& data = impl.data;
  return loadStage1Result(folder, ccdIndex, &data.stage1Result) &&
         loadStage2Result(folder, ccdIndex, &data.stage2Result, &impl.held) &&
         loadStage3Result(folder, ccdIndex, &data.stage3Result);
}

// Calibration, targets, panel images and reference records of one reference
// folder, in the order every reference purpose loads them. The two panel
// images decode on helper threads from the start, while the steps before
// theirs run, and so do the records of a set not loaded yet once the quick
// steps that can fail a call have passed: a call failing there would
// otherwise decode the whole set for nothing and wait for it. Each step
// still checks its files and logs in its turn.
bool loadReferencePartOnce(PCBOfflineDataImpl& impl, int ccdIndex, const std::string& folder,
                           ReferenceSet* set) {
  PanelImagesAhead imagesAhead(folder, *set);
  if (!loadStationCalibration(impl.folders.calibrationFolder, ccdIndex,
                              &impl.data.stationCalibration, &impl.held) ||
      !loadCcdTargets(folder, set) || !loadRegistrationTargets(folder, set)) {
    return false;
  }
  ReferenceSetAhead recordsAhead;
  recordsAhead.start(folder, set->geometry.stamp);
  // Complement targets are optional: a missing or bad file never fails a purpose.
  loadComplementTargets(folder, set);
  return loadPanelImage(folder, set, imagesAhead.panelImage()) &&
         loadPanelCriticalImage(folder, set, imagesAhead.criticalImage()) &&
         loadReferenceData(folder, &set->geometry, set->panelImage.value, &recordsAhead);
}

// The first file the steps before the reference records read that is no
// longer the one in the folder, or null: a publish exchanges the whole
// folder, so a call that met the exchange between those steps and the records
// read targets and panel images of the old set and records of the new one.
const LoadStamp* firstStepReadBeforeAnExchange(const ReferenceSet& set) {
  for (const LoadStamp* stamp :
       {&set.ccdTargets.stamp, &set.registrationTargets.stamp, &set.complementTargets.stamp,
        &set.panelImage.stamp, &set.panelCriticalImage.stamp}) {
    if (!stillAsRead(*stamp)) return stamp;
  }
  return nullptr;
}

// A sealed set's part is loaded again when its folder was exchanged under the
// call, up to three loads in all: each step then finds its file changed and
// reads the new one, logging as any changed file does. The records hold to
// their manifest on their own; this holds the steps before them to the same
// folder. A part still exchanged under its third load fails naming the file,
// rather than loading a mix. An unsealed set is loaded once, as ever: nothing
// tells its writer's files from another set's.
constexpr int kPartLoadsOfAnExchangedSet = 3;

bool loadReferencePart(PCBOfflineDataImpl& impl, int ccdIndex, const std::string& folder,
                       ReferenceSet* set) {
  for (int load = 1;; ++load) {
    if (!loadReferencePartOnce(impl, ccdIndex, folder, set)) return false;
    if (set->geometry.generation.empty()) return true;
    const LoadStamp* stale = firstStepReadBeforeAnExchange(*set);
    if (stale == nullptr) return true;
    if (load == kPartLoadsOfAnExchangedSet) {
      Scribbet::put(kLogFile, "loadReferenceData",
                    "error: " + stale->path + " changed while it was read");
      return false;
    }
  }
}

}  // namespace

PCBOfflineDataRef loadData4Classify(PCBOfflineDataImpl& impl, int ccdIndex) {
  return runPurpose(impl, {"loadData4Classify", PCBOfflineDataRef::Classify}, ccdIndex, [&] {
    return loadStationCalibration(impl.folders.calibrationFolder, ccdIndex,
                                  &impl.data.stationCalibration, &impl.held) &&
           loadCcdTargets(impl.folders.inspectReferenceFolder, &impl.data.inspectReference) &&
           loadStageResults(impl, ccdIndex);
  });
}

PCBOfflineDataRef loadData4Inspect(PCBOfflineDataImpl& impl, int ccdIndex) {
  // Logged under this call's own tag. The frame then logs a second "start", and the outcome, under
  // "loadData4TemporarilyInspect".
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
  return runPurpose(
      impl, {"loadData4LearnStageThree", PCBOfflineDataRef::LearnStageThree}, ccdIndex, [&] {
        const std::string& folder = impl.folders.learnResultFolder;
        return loadStage1Result(folder, ccdIndex, &impl.data.stage1Result) &&
               loadStage2Result(folder, ccdIndex, &impl.data.stage2Result, &impl.held);
      });
}

PCBOfflineDataRef loadData4Debug(PCBOfflineDataImpl& impl, int ccdIndex) {
  return runPurpose(impl, {"loadData4Debug", PCBOfflineDataRef::Debug}, ccdIndex, [&] {
    // The inspection chain without the defect type description, and with the regular settings
    // folder only.
    return loadReferencePart(impl, ccdIndex, impl.folders.inspectReferenceFolder,
                             &impl.data.inspectReference) &&
           loadOnlineSettings(impl.folders.settingsFolder, &impl.data.onlineSettings) &&
           loadStageResults(impl, ccdIndex);
  });
}

}  // namespace pcb
