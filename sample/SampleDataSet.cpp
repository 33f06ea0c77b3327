/*
 * Validates the options, builds one synthetic board in memory and writes the whole data set from
 * it. The reference folders come first, then the station and settings documents, then the files of
 * each camera, and the returned summary is read from the same board. Files are written one after
 * another with no rollback, so an exception midway leaves the earlier ones on disk.
 */
#include "SampleDataSet.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <stdexcept>

#include "SampleBoard.h"
#include "SampleDocuments.h"
#include "api/DataFolders.h"
#include "common/DataFileNames.h"
#include "common/ScratchArena.h"

namespace pcb {

namespace {

// The one format the library reads is 3.19.x; the sample carries patch 2.
constexpr std::array<int, 3> kSampleVersion{3, 19, 2};

// Creates the missing parent folders first, since an output stream creates only the file. The
// default json type keeps object keys sorted, so the text does not depend on the order in which a
// document was filled.
void writeJson(const std::string& path, const nlohmann::json& document) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << document.dump(2) << '\n';
  // A small document sits in the stream's buffer until the close, where a
  // full disk first shows.
  out.close();
  // The stream's error state persists, so this one check covers a failed open, write or close.
  if (!out) throw std::runtime_error("cannot write " + path);
}

void writeImage(const std::string& path, const cv::Mat& image) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  if (!cv::imwrite(path, image)) throw std::runtime_error("cannot write " + path);
}

// A one-row histogram image of 256 bins: one bell around `peak`, scaled to 255.
cv::Mat histogramImage(double peak, double spread) {
  // Bin i holds 255 * exp(-d * d / 2), where d is its distance from the peak in units of `spread`.
  // With peak 190 and spread 12, bin 190 gets 255 and bins 178 and 202 get 155. The exponential
  // never exceeds 1, so the rounded value fits 8 bits.
  cv::Mat row(1, 256, CV_8UC1);
  for (int i = 0; i < 256; ++i) {
    const double d = (i - peak) / spread;
    row.at<std::uint8_t>(0, i) =
        static_cast<std::uint8_t>(std::lround(255.0 * std::exp(-d * d / 2)));
  }
  return row;
}

void writeCameraFiles(const DataFolders& folders, int camera, cv::Size panelSize) {
  using namespace datafiles;
  // The same file name serves all four JSON files of a camera; only the folder tells them apart.
  const std::string ccdFile = cameraFileName(camera);
  const std::string learn = folders.learnResultFolder + "/";
  const std::string stage2 = learn + kStage2Folder + "/";
  writeJson(folders.calibrationFolder + "/" + ccdFile, sampleCcdConfig(camera));
  writeJson(learn + kStage1Folder + "/" + ccdFile, sampleStage1Result(camera, panelSize));
  writeJson(stage2 + ccdFile, sampleStage2Result(camera));
  writeJson(learn + kStage3Folder + "/" + ccdFile, sampleStage3Result(camera, panelSize));
  writeImage(stage2 + conductorHistogramFileName(camera), histogramImage(190 + camera, 12));
  writeImage(stage2 + laminateHistogramFileName(camera), histogramImage(60 + camera, 9));
}

}  // namespace

SampleSummary writeSampleDataSet(const std::string& root, const SampleOptions& options) {
  if (options.cameras < 1) throw std::invalid_argument("the sample needs at least one camera");
  if (options.scale < 1) throw std::invalid_argument("the sample's scale must be at least 1");
  // Has to precede buildSampleBoard, which builds its windows in the scratch arena.
  scratchInit();
  const SampleBoard board = buildSampleBoard(options.scale);
  using namespace datafiles;
  const DataFolders folders = makeDataFolders(root, options.outerName, options.innerName);
  writeSampleReferenceFolders({folders.inspectReferenceFolder, folders.learnReferenceFolder}, board,
                              kSampleVersion);
  writeJson(folders.calibrationFolder + "/" + kStationConfig, sampleStationConfig(options.cameras));
  writeJson(folders.globalSettingsFolder + "/" + kDefectTypeDescription, sampleDefectTypes());
  writeJson(folders.settingsFolder + "/" + kOnlineSettings, sampleOnlineSettings());
  writeJson(folders.settingsFolder + "/" + kLearnSettings, sampleLearnSettings());
  for (int camera = 0; camera < options.cameras; ++camera) {
    writeCameraFiles(folders, camera, board.panelImage.size());
  }
  SampleSummary summary;
  summary.windows = board.windows;
  summary.drillGroups = board.panel.drills.size();
  summary.drillClasses = board.panel.drillClasses.size();
  summary.units = board.units;
  summary.panelSize = board.panelImage.size();
  summary.pixelsPerUnit = board.panel.scale;
  return summary;
}

}  // namespace pcb
