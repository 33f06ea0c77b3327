/*
 * Finds the data sets below a root by probing the disk in two passes. listDataSets first gathers
 * outer/inner name pairs from the three top folders into one set, so a pair that appears in
 * several of them is listed once. describe then looks up what each pair has, and a part that is
 * absent just leaves its field empty or false. The file system calls here report through error
 * codes instead of throwing, so a folder that cannot be read counts like an empty one.
 */
#include "findings/DataSetListing.h"

#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>
#include <utility>

#include "api/DataFolders.h"
#include "common/DataFileNames.h"
#include "common/PathText.h"
#include "findings/DataSetCheck.h"

namespace pcb::tool {

namespace {

namespace fs = std::filesystem;

bool isFolder(const std::string& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

bool isFile(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

// The names come back sorted, since they pass through a std::set. A folder that cannot be opened
// gives an empty list, and an error while stepping ends the walk with the names found so far.
std::vector<std::string> subfolders(const std::string& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    // Kept apart from the loop's own error code, so an entry whose type cannot be read is skipped
    // without ending the walk.
    std::error_code kind;
    if (it->is_directory(kind)) names.insert(it->path().filename().string());
  }
  return std::vector<std::string>(names.begin(), names.end());
}

// The OUTER/INNER pairs below `folder`.
void collectNamePairs(const std::string& folder,
                      std::set<std::pair<std::string, std::string>>* pairs) {
  for (const std::string& outer : subfolders(folder)) {
    for (const std::string& inner : subfolders(folder + "/" + outer)) pairs->insert({outer, inner});
  }
}

std::vector<LearnedCamera> learnedCameras(const std::string& learnResultFolder) {
  // Keyed by camera, so the list comes out in ascending camera order. The stages of each camera
  // ascend too, because the loop below runs from 1 to 3: camera 0 with files in the first and
  // third folder becomes {0, {1, 3}}.
  std::map<int, std::vector<int>> cameras;
  constexpr std::array<const char*, 3> kStageFolders{
      datafiles::kStage1Folder, datafiles::kStage2Folder, datafiles::kStage3Folder};
  for (int stage = 1; stage <= 3; ++stage) {
    const std::string folder = learnResultFolder + "/" + kStageFolders[stage - 1];
    for (int ccd : camerasInFolder(folder)) cameras[ccd].push_back(stage);
  }
  std::vector<LearnedCamera> list;
  for (const auto& [ccd, stages] : cameras) list.push_back({ccd, stages});
  return list;
}

ListedDataSet describe(const std::string& root, const std::string& outer,
                       const std::string& inner) {
  const DataFolders folders = makeDataFolders(root, outer, inner);
  ListedDataSet set;
  set.outer = outer;
  set.inner = inner;
  if (isFolder(folders.inspectReferenceFolder))
    set.referenceSets.push_back(datafolders::kInspectSet);
  if (isFolder(folders.learnReferenceFolder)) set.referenceSets.push_back(datafolders::kLearnSet);
  set.onlineSettings = isFile(folders.settingsFolder + "/" + datafiles::kOnlineSettings);
  set.learnSettings = isFile(folders.settingsFolder + "/" + datafiles::kLearnSettings);
  set.learnedCameras = learnedCameras(folders.learnResultFolder);
  return set;
}

}  // namespace

RootListing listDataSets(const std::string& root) {
  RootListing listing;
  const std::string calibration = root + "/" + datafolders::kCalibration;
  listing.calibratedCameras = camerasInFolder(calibration);
  listing.stationConfig = isFile(calibration + "/" + datafiles::kStationConfig);
  // Ordered by outer, then inner name, which gives the listing its promised order without a sort.
  std::set<std::pair<std::string, std::string>> pairs;
  for (const char* folder :
       {datafolders::kReference, datafolders::kSettings, datafolders::kLearnResult}) {
    collectNamePairs(root + "/" + folder, &pairs);
  }
  for (const auto& [outer, inner] : pairs) listing.dataSets.push_back(describe(root, outer, inner));
  return listing;
}

}  // namespace pcb::tool
