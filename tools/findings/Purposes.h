#pragma once

#include <optional>
#include <string>
#include <vector>

#include "api/DataFolders.h"
#include "api/PCBOfflineData.h"
#include "api/PCBOfflineDataRef.h"

struct OfflineData;

namespace pcb::tool {

enum class Purpose {
  Classify,
  Inspect,
  TemporarilyInspect,
  Learn,
  LearnStageTwo,
  LearnStageThree,
  Debug,
};

// Every purpose, in the order the tool lists them.
const std::vector<Purpose>& allPurposes();
// The command-line name: "classify", "inspect", "temporarily-inspect",
// "learn", "learn-stage-two", "learn-stage-three", "debug".
const char* purposeName(Purpose purpose);
std::optional<Purpose> purposeNamed(const std::string& name);
// "classify|inspect|...", for usage texts.
std::string purposeNameList();
// The command-line names in list order.
std::vector<std::string> purposeNames();

// One file a purpose reads. An optional file never fails the purpose.
struct PurposeFile {
  std::string folder;  // a data folder, '/' separated
  std::string name;    // may start with a subfolder ("Stage1/ccd0.json")
  bool optional = false;
};

// The files `purpose` reads for camera `ccd`, in load order. `settingsFolder`
// is the temporary online settings folder of TemporarilyInspect.
std::vector<PurposeFile> purposeFiles(Purpose purpose, const DataFolders& folders, int ccd,
                                      const std::string& settingsFolder);

// Which reference set a purpose's call loads: the one place that says so.
enum class LoadedReference { None, Inspect, Learn };
LoadedReference loadedReferenceOf(Purpose purpose);

// The reference folder a purpose loads, or empty when it loads none.
std::string referenceFolderOf(Purpose purpose, const DataFolders& folders);

// Both facades over one data set's names: the learn stages two and three
// live on a PCBOfflineData2, with a data set of their own.
class PurposeRunner {
 public:
  PurposeRunner(const std::string& root, const std::string& outer, const std::string& inner);
  PurposeRunner(const PurposeRunner&) = delete;
  PurposeRunner& operator=(const PurposeRunner&) = delete;
  // Frees the loaded sets' windows on all cores before the facades go.
  ~PurposeRunner();

  PCBOfflineDataRef run(Purpose purpose, int ccd, const std::string& settingsFolder);
  // The data set `purpose` loads into, readable also after a failed call.
  const OfflineData& dataOf(Purpose purpose) const;
  const DataFolders& folders() const { return folders_; }

 private:
  DataFolders folders_;
  PCBOfflineData one_;
  PCBOfflineData2 two_;
};

}  // namespace pcb::tool
