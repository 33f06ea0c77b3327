/*
 * Exercises the per-file load steps on small files written into a temporary folder: the mask
 * conversion, what a failed load leaves behind, and the pair of station calibration files. Log
 * lines are compared as well as values, since they show which files a call read. The tests with
 * HeldReads pass the same object to two calls, which lets the second call reuse a parsed member
 * when the bytes of its file have not changed.
 */
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include "loading/PerFileLoaders.h"
#include "support/TempFolder.h"
#include "testing/ByteRecordWriter.h"

namespace pcb {
namespace {

class PerFileLoadersTest : public testing::Test {
 protected:
  std::vector<pcbtest::LogLine> newLines() { return work_.newLogLines(); }

  pcbtest::ScopedWorkingFolder work_;
  const std::string folder_ = work_.folder().file("ref");
  ReferenceSet set_;
};

TEST_F(PerFileLoadersTest, ThePanelImageArrivesAsAMaskAbove128) {
  cv::Mat ramp(1, 256, CV_8UC1);
  // Column v holds grey v, so one row covers every grey value and both sides of the threshold: 128
  // stays black and 129 turns white.
  for (int v = 0; v < 256; ++v) ramp.at<std::uint8_t>(0, v) = static_cast<std::uint8_t>(v);
  std::filesystem::create_directories(folder_);
  ASSERT_TRUE(cv::imwrite(folder_ + "/panel_image.png", ramp));
  ASSERT_TRUE(loadPanelImage(folder_, &set_));
  const cv::Mat& mask = set_.panelImage.value;
  ASSERT_EQ(mask.type(), CV_8UC1);
  EXPECT_EQ(mask.at<std::uint8_t>(0, 0), 0);
  EXPECT_EQ(mask.at<std::uint8_t>(0, 128), 0);
  EXPECT_EQ(mask.at<std::uint8_t>(0, 129), 255);
  EXPECT_EQ(mask.at<std::uint8_t>(0, 255), 255);
  EXPECT_EQ(set_.panelImage.stamp.path, pcbtest::pathTextOf(folder_ + "/panel_image.png"));
}

TEST_F(PerFileLoadersTest, AnUndecodableImageLeavesAnEmptyImageButATargetFileKeepsItsValue) {
  std::filesystem::create_directories(folder_);
  ASSERT_TRUE(
      cv::imwrite(folder_ + "/panel_critical_image.png", cv::Mat(4, 4, CV_8UC1, cv::Scalar(7))));
  CcdTargetSet targets;
  // The scale marks the loaded set; it must still be 2 after the failed load below.
  targets.scale = 2.0f;
  writeTargetFiles(folder_, targets);
  ASSERT_TRUE(loadPanelCriticalImage(folder_, &set_));
  ASSERT_TRUE(loadCcdTargets(folder_, &set_));
  EXPECT_EQ(set_.panelCriticalImage.value.at<std::uint8_t>(3, 3), 7);
  EXPECT_EQ(set_.ccdTargets.value.scale, 2.0f);

  pcbtest::writeTextFile(folder_ + "/panel_critical_image.png", "not a png");
  pcbtest::writeTextFile(folder_ + "/ccd_targets.png", "not a png");
  // Moving the write times makes sure both files count as changed; a stamp that still matched
  // would let the loader skip them and never meet the bad content.
  pcbtest::shiftWriteTime(folder_ + "/panel_critical_image.png", 5);
  pcbtest::shiftWriteTime(folder_ + "/ccd_targets.png", 5);
  // Drops the lines of the two successful loads, so that the comparison below sees the failures
  // alone.
  newLines();
  EXPECT_FALSE(loadPanelCriticalImage(folder_, &set_));
  EXPECT_FALSE(loadCcdTargets(folder_, &set_));
  const std::string check = "loadWithLastWriteTimeChecking";
  const std::string critical = pcbtest::pathTextOf(folder_ + "/panel_critical_image.png");
  const std::string targetFile = pcbtest::pathTextOf(folder_ + "/ccd_targets.png");
  EXPECT_EQ(newLines(),
            (std::vector<pcbtest::LogLine>{
                {check, "start load " + critical},
                {check, "error: cannot decode " + critical + ": not a readable image"},
                {check, "load failed"},
                {check, "start load " + targetFile},
                {check, "error: cannot decode " + targetFile + ": not a readable image"},
                {check, "load failed"}}));
  // The two failures differ in what they leave: the image is emptied, while the targets keep the
  // value loaded before.
  EXPECT_TRUE(set_.panelCriticalImage.value.empty());
  EXPECT_EQ(set_.ccdTargets.value.scale, 2.0f);
}

TEST_F(PerFileLoadersTest, TheCalibrationPairFollowsTheCameraIndex) {
  const std::string calibration = work_.folder().file("cal");
  pcbtest::writeTextFile(calibration + "/StationConfig.json", R"({"station": 1})");
  for (int camera : {-1, 3}) {
    pcbtest::writeTextFile(calibration + "/ccd" + std::to_string(camera) + ".json",
                           "{\"camera\": " + std::to_string(camera) + "}");
  }
  StationCalibration station;
  EXPECT_TRUE(station.stationConfig.is_null());
  EXPECT_TRUE(station.ccdConfig.is_null());
  // Going back to 3 checks that its file is read again although it was loaded two passes earlier:
  // the calibration has one stamp, and by then that names the file of camera -1.
  for (int camera : {3, -1, 3}) {
    SCOPED_TRACE(camera);
    newLines();
    ASSERT_TRUE(loadStationCalibration(calibration, camera, &station));
    EXPECT_EQ(station.ccdConfig["camera"], camera);
    const std::string ccdPath =
        pcbtest::pathTextOf(calibration + "/ccd" + std::to_string(camera) + ".json");
    EXPECT_EQ(station.stamp.path, ccdPath);
    const auto lines = newLines();
    // Two lines for the station file, then two for the camera file. The station file also logs
    // "load success" on each pass, so it is read again even when only the camera changes.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].message, "load success");
    EXPECT_EQ(lines[2].message, "start load " + ccdPath);
    EXPECT_EQ(lines[3].message, "load success");
  }
}

// Rewrites a file in place with the write time of every other such write, to
// the nanosecond: same size, same time, same file, so only its bytes tell.
void rewriteUnderOneKey(const std::string& path, const std::string& content) {
  pcbtest::writeTextFileWithinOneSecond(path, content, 250);
}

// A calibration file read again keeps its member unparsed when its bytes are
// those the member was parsed from, and only then: the size, write time and
// identity of the file decide nothing. What is logged stays as it was.
TEST_F(PerFileLoadersTest, AHeldCalibrationMemberIsKeptForItsOwnBytesAlone) {
  const std::string calibration = work_.folder().file("cal");
  const std::string stationFile = calibration + "/StationConfig.json";
  const std::string cameraFile = calibration + "/ccd0.json";
  const struct {
    const char* change;
    const char* station;
    const char* camera;
    bool stationKept;
    bool cameraKept;
  } cases[] = {
      {"both rewritten with their own bytes", R"({"station": 1})", R"({"camera": 5})", true, true},
      {"the station file with other bytes of its size", R"({"station": 2})", R"({"camera": 5})",
       false, true},
      {"the camera file with other bytes of its size", R"({"station": 1})", R"({"camera": 6})",
       true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    rewriteUnderOneKey(stationFile, R"({"station": 1})");
    rewriteUnderOneKey(cameraFile, R"({"camera": 5})");
    StationCalibration station;
    // A new object for each case, so nothing held from the case before can be reused.
    HeldReads held;
    newLines();
    ASSERT_TRUE(loadStationCalibration(calibration, 0, &station, &held));
    const std::vector<pcbtest::LogLine> firstLines = newLines();
    // A mark no parse gives: it stays only in a member that was not parsed again.
    station.stationConfig["kept"] = true;
    // Both marks are set after the first load and are not in the files, so a member parsed again
    // loses its mark.
    station.ccdConfig["kept"] = true;

    rewriteUnderOneKey(stationFile, c.station);
    rewriteUnderOneKey(cameraFile, c.camera);
    ASSERT_TRUE(loadStationCalibration(calibration, 0, &station, &held));
    // The second call must log the same lines as the first full load, whether or not it parsed
    // anything, so the log cannot be used to tell a kept member from a parsed one.
    EXPECT_EQ(newLines(), firstLines);
    EXPECT_EQ(station.stationConfig.contains("kept"), c.stationKept);
    EXPECT_EQ(station.ccdConfig.contains("kept"), c.cameraKept);
    // Holds in every case: a kept member must also equal what its present file content parses to.
    EXPECT_EQ(station.stationConfig["station"], nlohmann::json::parse(c.station)["station"]);
    EXPECT_EQ(station.ccdConfig["camera"], nlohmann::json::parse(c.camera)["camera"]);
  }
}

// Bytes that failed to parse hold no value: they are parsed, and fail, again.
TEST_F(PerFileLoadersTest, AHeldCalibrationFileThatFailsToParseFailsAgain) {
  const std::string calibration = work_.folder().file("cal");
  // The value is cut off, so this is not valid JSON, while the camera file beside it is.
  rewriteUnderOneKey(calibration + "/StationConfig.json", R"({"station": )");
  rewriteUnderOneKey(calibration + "/ccd0.json", R"({"camera": 5})");
  StationCalibration station;
  HeldReads held;
  newLines();
  EXPECT_FALSE(loadStationCalibration(calibration, 0, &station, &held));
  const std::vector<pcbtest::LogLine> firstLines = newLines();
  // The good camera file would add its own start and success lines; three lines ending in "load
  // failed" show that the call stops at the station file.
  ASSERT_EQ(firstLines.size(), 3u);
  EXPECT_EQ(firstLines.back().message, "load failed");
  EXPECT_FALSE(loadStationCalibration(calibration, 0, &station, &held));
  // Equal lines mean the held bytes did not turn the second call into a success or change the
  // reported error.
  EXPECT_EQ(newLines(), firstLines);
}

}  // namespace
}  // namespace pcb
