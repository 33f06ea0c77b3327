#pragma once

#include <string>
#include <vector>

namespace pcb::tool {

// The learn results one camera of a data set has: which of the stage files
// "Stage1/ccd<N>.json" to "Stage3/ccd<N>.json" exist.
struct LearnedCamera {
  int ccd = 0;
  std::vector<int> stages;  // 1, 2, 3 as present
};

// One data set found under a root: the names it is loaded with and what it
// has on disk.
struct ListedDataSet {
  std::string outer;
  std::string inner;
  std::vector<std::string> referenceSets;  // "Inspect", "Learn" as their folders exist
  bool onlineSettings = false;             // "PCBOnlineSettings.json"
  bool learnSettings = false;              // "PCBLearnSettings.json"
  std::vector<LearnedCamera> learnedCameras;
};

struct RootListing {
  std::vector<int> calibratedCameras;   // "ccd<N>.json" of the calibration folder
  bool stationConfig = false;           // "StationConfig.json"
  std::vector<ListedDataSet> dataSets;  // by outer, then inner name
};

// The data sets under `root`: every OUTER/INNER folder pair below its
// "Reference", "Settings" or "Learn" folder. Reads folder entries only.
RootListing listDataSets(const std::string& root);

}  // namespace pcb::tool
