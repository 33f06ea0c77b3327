/*
 * Builds a data set on disk for tests to load. writeDataSet writes the files shared by the whole
 * set, then each camera's files through writeCameraFiles, then the two reference folders through
 * writeReferenceSetFolder. Folders come from DataSetNames and most file names from the library's
 * own constants, while the JSON text is fixed here. The images go through cv::imwrite, which makes
 * no folders, so they have to follow a step that has made theirs.
 */
#include "support/DataSetWriter.h"

#include <opencv2/imgcodecs.hpp>

#include "common/DataFileNames.h"
#include "support/TempFolder.h"

namespace pcbtest {

// A const at namespace scope is normally local to its file. The extern declaration in the included
// header is what lets other files link to these documents.
const char* const kStage1Document =
    R"({"state": 3, "matchOnline": [1.5, 2.5], "matchRef": [3, 4], "cameraCenter": 960})";

const char* const kStage2Document = R"({"state": 2,
    "etchSize": {"valid": true, "global": 1.5, "local": 2.5},
    "colorMode": "C3_GRAY_BIAS",
    "colorWeight": {"red": 0.5, "green": 0.25, "blue": 0.125, "bias": 4},
    "grayWeight": {"gray": 2, "bias": -1}, "binarizateThresh": 100,
    "Binarization": {"laminateLowGrayLevel": 21, "absoluteLowThresh": 81,
                     "laminateHighGrayLevel": 91, "absoluteHighThresh": 121,
                     "conductorGrayLevel": 151},
    "OnlinePanelInfo": {"laminateThresh": 66, "conductorThresh": 181},
    "panelStats": {"histStats": {"conductorGL": 200, "conductorAreaPCT": 0.4,
        "lowLaminateGL": 40, "lowLaminateAreaPCT": 0.3, "lowLaminateLowerGL": 20,
        "highLaminateGL": 90, "highLaminateAreaPCT": 0.2, "highLaminateUpperGL": 110}},
    "condutorRGB": [200, 150, 100], "laminateRGB": [50, 60, 70],
    "regisistorResult": {"valid": true, "keys": [
        {"id": 3, "refPoint": [10, 20], "onlinePoint": [11.5, 19.5]}]}})";

const char* const kStage3Document = R"({"state": 1, "refOffset": [5, 6],
    "refOffsetRotated": [7, 8], "thinLength": 0.5, "drillThickness": 0.25, "imageSize": [4096, 3000],
    "boardCorner": {"valid": true, "tablePoint": [1.5, 2.5], "tableToImage": [1, 2, 3, 4, 5, 6]},
    "refCorner": {"valid": true, "point": [9, 10]}})";

const char* const kOnlineSettingsDocument =
    R"({"GlobalSettings": {"winBorder": 7}, "RankOptions": {"critical": 1, "default": 0}})";

const char* const kLearnSettingsDocument = R"({})";

namespace {

void writePanelImages(const std::string& folder) {
  cv::Mat panel(64, 64, CV_8UC1, cv::Scalar(0));
  // Lights columns 8 to 39 of rows 8 to 23, which is 32 * 16 = 512 pixels, and leaves the rest of
  // the panel at 0.
  panel(cv::Rect(8, 8, 32, 16)).setTo(200);
  cv::imwrite(folder + "/panel_image.png", panel);
  cv::imwrite(folder + "/panel_critical_image.png", cv::Mat(64, 64, CV_8UC1, cv::Scalar(40)));
}

}  // namespace

void writeReferenceSetFolder(const std::string& folder,
                             const pcb::ReferenceFolderContent& reference) {
  pcb::writeReferenceFolder(folder, reference);
  pcb::writeTargetFiles(folder);
  // Has to come after the reference files, since the folder must exist by now.
  writePanelImages(folder);
}

void writeCameraFiles(const DataSetNames& names, int camera) {
  using namespace pcb::datafiles;
  // The calibration file and the three stage documents share this one name, so only their folders
  // tell them apart.
  const std::string ccd = cameraFileName(camera);
  writeTextFile(names.calibrationFolder() + "/" + ccd,
                R"({"camera": )" + std::to_string(camera) + "}");
  const std::string learn = names.learnResultFolder() + "/";
  writeTextFile(learn + kStage1Folder + "/" + ccd, kStage1Document);
  writeTextFile(learn + kStage2Folder + "/" + ccd, kStage2Document);
  writeTextFile(learn + kStage3Folder + "/" + ccd, kStage3Document);
  // One row of 256 bins. The conductor histogram is filled with 1 and the laminate one with 2, so
  // a reader that swaps the files can be caught.
  cv::imwrite(learn + kStage2Folder + "/" + conductorHistogramFileName(camera),
              cv::Mat(1, 256, CV_8UC1, cv::Scalar(1)));
  cv::imwrite(learn + kStage2Folder + "/" + laminateHistogramFileName(camera),
              cv::Mat(1, 256, CV_8UC1, cv::Scalar(2)));
}

void writeDataSet(const DataSetNames& names, const std::vector<int>& cameras,
                  const pcb::ReferenceFolderContent& reference) {
  using namespace pcb::datafiles;
  writeTextFile(names.calibrationFolder() + "/" + kStationConfig, R"({"station": "test"})");
  writeTextFile(names.globalSettingsFolder() + "/" + kDefectTypeDescription,
                R"({"types": ["open", "short"]})");
  writeTextFile(names.settingsFolder() + "/" + kOnlineSettings, kOnlineSettingsDocument);
  writeTextFile(names.settingsFolder() + "/" + kLearnSettings, kLearnSettingsDocument);
  // An empty list leaves a set without camera files, and a number given twice just writes the same
  // files again.
  for (int camera : cameras) writeCameraFiles(names, camera);
  writeReferenceSetFolder(names.referenceFolder("Inspect"), reference);
  writeReferenceSetFolder(names.referenceFolder("Learn"), reference);
}

}  // namespace pcbtest
