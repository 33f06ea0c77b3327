/*
 * Maps each purpose to its name, its files and the library call that runs it. kNames is the single
 * source for the names and their order, while purposeFiles only lists files and opens none.
 * PurposeRunner holds two facades, one_ and two_, built from the same three strings; run() picks
 * one by purpose and dataOf() makes the same choice. A new purpose therefore needs an entry in
 * kNames and a decision in purposeFiles, loadedReferenceOf, run and dataOf.
 */
#include "findings/Purposes.h"

#include <array>

#include "api/PCBOfflineDataImpl.h"
#include "common/DataFileNames.h"
#include "platform/ParallelLoop.h"
#include "reference/DrillLayout.h"
#include "reference/PanelInfoLayout.h"
#include "reference/ReferenceFiles.h"
#include "reference/TargetLayout.h"

namespace pcb::tool {

namespace {

struct PurposeName {
  Purpose purpose;
  const char* name;
};

// The order here is the order of the lists built below. The size has to match the entries: with a
// larger one the last name would be null, and building a std::string from null is undefined.
constexpr std::array<PurposeName, 7> kNames{{
    {Purpose::Classify, "classify"},
    {Purpose::Inspect, "inspect"},
    {Purpose::TemporarilyInspect, "temporarily-inspect"},
    {Purpose::Learn, "learn"},
    {Purpose::LearnStageTwo, "learn-stage-two"},
    {Purpose::LearnStageThree, "learn-stage-three"},
    {Purpose::Debug, "debug"},
}};

// A camera's file in a learn stage's folder, named relative to the learn
// result folder.
std::string stageFile(const char* stageFolder, const std::string& fileName) {
  return std::string(stageFolder) + "/" + fileName;
}

// The first file is the same for every camera; the second depends on ccd.
void addCalibration(std::vector<PurposeFile>& files, const DataFolders& folders, int ccd) {
  files.push_back({folders.calibrationFolder, datafiles::kStationConfig});
  files.push_back({folders.calibrationFolder, datafiles::cameraFileName(ccd)});
}

void addStageOne(std::vector<PurposeFile>& files, const DataFolders& folders, int ccd) {
  files.push_back({folders.learnResultFolder,
                   stageFile(datafiles::kStage1Folder, datafiles::cameraFileName(ccd))});
}

// The trailing true marks a file that may be absent, as isOptionalReferenceFile does for the
// reference set; the camera's own file stays required.
void addStageTwo(std::vector<PurposeFile>& files, const DataFolders& folders, int ccd) {
  using namespace datafiles;
  const std::string& learn = folders.learnResultFolder;
  files.push_back({learn, stageFile(kStage2Folder, cameraFileName(ccd))});
  files.push_back({learn, stageFile(kStage2Folder, conductorHistogramFileName(ccd)), true});
  files.push_back({learn, stageFile(kStage2Folder, laminateHistogramFileName(ccd)), true});
}

// One file from stage one, three from stage two and one from stage three: five entries, of which
// the two histograms are optional.
void addStageResults(std::vector<PurposeFile>& files, const DataFolders& folders, int ccd) {
  addStageOne(files, folders, ccd);
  addStageTwo(files, folders, ccd);
  files.push_back({folders.learnResultFolder,
                   stageFile(datafiles::kStage3Folder, datafiles::cameraFileName(ccd))});
}

// The reference loader checks nine files; the complement targets, the step
// information and the drills are read too but may be absent.
bool isOptionalReferenceFile(const std::string& name) {
  return name == targetlayout::kComplementTargetsFile || name == panellayout::kStepInfoFile ||
         name == drilllayout::kFile;
}

void addReferenceSet(std::vector<PurposeFile>& files, const std::string& folder) {
  for (const std::string& name : referencefiles::allFiles()) {
    files.push_back({folder, name, isOptionalReferenceFile(name)});
  }
}

}  // namespace

// Built from kNames on the first call and kept, so the returned reference stays valid.
const std::vector<Purpose>& allPurposes() {
  static const std::vector<Purpose> purposes = [] {
    std::vector<Purpose> list;
    for (const PurposeName& entry : kNames) list.push_back(entry.purpose);
    return list;
  }();
  return purposes;
}

// A value outside the table gives an empty text, not null, so the result can be streamed as it is.
const char* purposeName(Purpose purpose) {
  for (const PurposeName& entry : kNames) {
    if (entry.purpose == purpose) return entry.name;
  }
  return "";
}

// The match is exact and case-sensitive: "learn" is found, "Learn" is not.
std::optional<Purpose> purposeNamed(const std::string& name) {
  for (const PurposeName& entry : kNames) {
    if (name == entry.name) return entry.purpose;
  }
  return std::nullopt;
}

std::string purposeNameList() {
  std::string list;
  for (const PurposeName& entry : kNames)
    list += (list.empty() ? "" : "|") + std::string(entry.name);
  return list;
}

std::vector<std::string> purposeNames() {
  std::vector<std::string> names;
  for (const PurposeName& entry : kNames) names.emplace_back(entry.name);
  return names;
}

// Entries are added group by group, calibration first where it is needed. For Classify that makes
// eight: two for calibration, one target file and five stage results. Only TemporarilyInspect uses
// settingsFolder; the other purposes with a settings file take its folder from folders.
std::vector<PurposeFile> purposeFiles(Purpose purpose, const DataFolders& folders, int ccd,
                                      const std::string& settingsFolder) {
  std::vector<PurposeFile> files;
  switch (purpose) {
    case Purpose::Classify:
      addCalibration(files, folders, ccd);
      files.push_back({folders.inspectReferenceFolder, targetlayout::kCcdTargetsFile});
      addStageResults(files, folders, ccd);
      break;
    case Purpose::Inspect:
    case Purpose::TemporarilyInspect:
      addCalibration(files, folders, ccd);
      addReferenceSet(files, folders.inspectReferenceFolder);
      files.push_back({purpose == Purpose::Inspect ? folders.settingsFolder : settingsFolder,
                       datafiles::kOnlineSettings});
      files.push_back({folders.globalSettingsFolder, datafiles::kDefectTypeDescription});
      addStageResults(files, folders, ccd);
      break;
    // Like Inspect, but without the defect type description.
    case Purpose::Debug:
      addCalibration(files, folders, ccd);
      addReferenceSet(files, folders.inspectReferenceFolder);
      files.push_back({folders.settingsFolder, datafiles::kOnlineSettings});
      addStageResults(files, folders, ccd);
      break;
    case Purpose::Learn:
      addCalibration(files, folders, ccd);
      addReferenceSet(files, folders.learnReferenceFolder);
      files.push_back({folders.settingsFolder, datafiles::kLearnSettings});
      break;
    case Purpose::LearnStageTwo:
      addStageOne(files, folders, ccd);
      break;
    case Purpose::LearnStageThree:
      addStageOne(files, folders, ccd);
      addStageTwo(files, folders, ccd);
      break;
  }
  return files;
}

// Names the set a purpose loads whole. Classify falls to None although purposeFiles lists one file
// from the inspect reference folder for it.
LoadedReference loadedReferenceOf(Purpose purpose) {
  switch (purpose) {
    case Purpose::Inspect:
    case Purpose::TemporarilyInspect:
    case Purpose::Debug:
      return LoadedReference::Inspect;
    case Purpose::Learn:
      return LoadedReference::Learn;
    default:
      return LoadedReference::None;
  }
}

// Empty for a purpose that loads no set, so check the result before building a path from it.
std::string referenceFolderOf(Purpose purpose, const DataFolders& folders) {
  switch (loadedReferenceOf(purpose)) {
    case LoadedReference::Inspect:
      return folders.inspectReferenceFolder;
    case LoadedReference::Learn:
      return folders.learnReferenceFolder;
    case LoadedReference::None:
      break;
  }
  return std::string();
}

PurposeRunner::PurposeRunner(const std::string& root, const std::string& outer,
                             const std::string& inner)
    : folders_(makeDataFolders(root, outer, inner)),
      one_(root.c_str(), outer.c_str(), inner.c_str()),
      two_(root.c_str(), outer.c_str(), inner.c_str()) {}

// The body runs before the members are destroyed, so the facades find their window lists already
// cleared. Pointers to these sets must not be used afterwards.
PurposeRunner::~PurposeRunner() {
  // The tool ends soon after its runner, and a facade frees its sets'
  // windows, millions of small lists, one after the other on this thread.
  // That must stay so in the library, whose last facade may go while a host's
  // library is unloaded, where no thread may be started; the tool knows it
  // may start them here.
  for (OfflineData* data : {&one_.impl->data, &two_.impl->data}) {
    for (ReferenceSet* set : {&data->inspectReference, &data->learnReference}) {
      clearInParallel(&set->geometry.windows);
    }
  }
}

// Catches nothing: what a facade throws reaches the caller, and callPurpose turns it into text.
PCBOfflineDataRef PurposeRunner::run(Purpose purpose, int ccd, const std::string& settingsFolder) {
  switch (purpose) {
    case Purpose::Classify:
      return one_.getOfflineData4Classify(ccd);
    case Purpose::Inspect:
      return one_.getOfflineData4Inspect(ccd);
    case Purpose::TemporarilyInspect:
      return one_.getOfflineData4TemporarilyInspect(ccd, settingsFolder.c_str());
    case Purpose::Learn:
      return one_.getOfflineData4Learn(ccd);
    case Purpose::LearnStageTwo:
      return two_.getOfflineData4LearnStageTwo(ccd);
    case Purpose::LearnStageThree:
      return two_.getOfflineData4LearnStageThree(ccd);
    case Purpose::Debug:
      return one_.getOfflineData4Debug(ccd);
  }
  // Reached only by a value that is none of the enumerators above; the result has the same empty
  // form as a fresh PurposeCall's ref.
  return PCBOfflineDataRef(OfflineDataInfo(), PCBOfflineDataRef::None, nullptr);
}

// Has to agree with run(): a purpose moved to the other facade there must move here too, or this
// returns the data of a facade the call did not use.
const OfflineData& PurposeRunner::dataOf(Purpose purpose) const {
  const bool second = purpose == Purpose::LearnStageTwo || purpose == Purpose::LearnStageThree;
  return second ? two_.impl->data : one_.impl->data;
}

}  // namespace pcb::tool
