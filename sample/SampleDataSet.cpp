#include "SampleDataSet.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <opencv2/imgcodecs.hpp>

#include "SampleBoard.h"
#include "SampleDocuments.h"
#include "common/ScratchArena.h"

namespace pcb {

namespace {

// The one format the library reads is 3.19.x; the sample carries patch 2.
constexpr std::array<int, 3> kSampleVersion{3, 19, 2};

void writeJson(const std::string& path, const nlohmann::json& document) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << document.dump(2) << '\n';
  // A small document sits in the stream's buffer until the close, where a
  // full disk first shows.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

void writeImage(const std::string& path, const cv::Mat& image) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  if (!cv::imwrite(path, image)) throw std::runtime_error("cannot write " + path);
}

// A one-row histogram image of 256 bins: one bell around `peak`, scaled to 255.
cv::Mat histogramImage(double peak, double spread) {
  cv::Mat row(1, 256, CV_8UC1);
  for (int i = 0; i < 256; ++i) {
    const double d = (i - peak) / spread;
    row.at<std::uint8_t>(0, i) = static_cast<std::uint8_t>(std::lround(255.0 * std::exp(-d * d / 2)));
  }
  return row;
}

void writeCameraFiles(const std::string& root, const std::string& learn, int camera,
                      cv::Size panelSize) {
  const std::string ccd = "ccd" + std::to_string(camera);
  writeJson(root + "/Calibration/" + ccd + ".json", sampleCcdConfig(camera));
  writeJson(learn + "/Stage1/" + ccd + ".json", sampleStage1Result(camera, panelSize));
  writeJson(learn + "/Stage2/" + ccd + ".json", sampleStage2Result(camera));
  writeJson(learn + "/Stage3/" + ccd + ".json", sampleStage3Result(camera, panelSize));
  writeImage(learn + "/Stage2/" + ccd + "_conductorHist1D.png", histogramImage(190 + camera, 12));
  writeImage(learn + "/Stage2/" + ccd + "_laminateHist1D.png", histogramImage(60 + camera, 9));
}

}  // namespace

SampleSummary writeSampleDataSet(const std::string& root, const SampleOptions& options) {
  if (options.cameras < 1) throw std::invalid_argument("the sample needs at least one camera");
  if (options.scale < 1) throw std::invalid_argument("the sample's scale must be at least 1");
  scratchInit();
  const SampleBoard board = buildSampleBoard(options.scale);
  const std::string names = "/" + options.outerName + "/" + options.innerName;
  writeSampleReferenceFolder(root + "/Reference" + names + "/Inspect", board, kSampleVersion);
  writeSampleReferenceFolder(root + "/Reference" + names + "/Learn", board, kSampleVersion);
  writeJson(root + "/Calibration/StationConfig.json", sampleStationConfig(options.cameras));
  writeJson(root + "/GlobalSettings/defectTypeDescription.json", sampleDefectTypes());
  writeJson(root + "/Settings" + names + "/PCBOnlineSettings.json", sampleOnlineSettings());
  writeJson(root + "/Settings" + names + "/PCBLearnSettings.json", sampleLearnSettings());
  for (int camera = 0; camera < options.cameras; ++camera) {
    writeCameraFiles(root, root + "/Learn" + names, camera, board.panelImage.size());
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
