#pragma once

#include <string>
#include <vector>

#include "testing/ByteRecordWriter.h"

namespace pcbtest {

// Where a test's data set lives: the facade's three constructor strings.
struct DataSetNames {
  std::string root;
  std::string outer = "boardA";
  std::string inner = "top";

  std::string calibrationFolder() const { return root + "/Calibration"; }
  std::string referenceFolder(const std::string& kind) const {
    return root + "/Reference/" + outer + "/" + inner + "/" + kind;
  }
  std::string settingsFolder() const { return root + "/Settings/" + outer + "/" + inner; }
  std::string globalSettingsFolder() const { return root + "/GlobalSettings"; }
  std::string learnResultFolder() const { return root + "/Learn/" + outer + "/" + inner; }
};

// Valid documents of every JSON file kind.
extern const char* const kStage1Document;
extern const char* const kStage2Document;
extern const char* const kStage3Document;
extern const char* const kOnlineSettingsDocument;
extern const char* const kLearnSettingsDocument;

// Writes a complete data set: calibration, global settings, settings, learn
// results of every camera in `cameras`, and both reference folders ("Inspect"
// and "Learn") with targets, a 64x64 panel image, a critical image and the
// reference files of `reference`.
void writeDataSet(const DataSetNames& names, const std::vector<int>& cameras,
                  const pcb::ReferenceFolderContent& reference = pcb::ReferenceFolderContent());

// The per-camera files alone.
void writeCameraFiles(const DataSetNames& names, int camera);

// A reference folder with its targets and panel images.
void writeReferenceSetFolder(const std::string& folder,
                             const pcb::ReferenceFolderContent& reference);

}  // namespace pcbtest
