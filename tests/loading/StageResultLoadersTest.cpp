#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <string>
#include <utility>
#include <vector>

#include "loading/StageResultLoaders.h"
#include "support/TempFolder.h"

namespace pcb {
namespace {

const char* const kStage1 =
    R"({"state": 3, "matchOnline": [1.5, 2.5], "matchRef": [3, 4], "cameraCenter": 960})";

const char* const kStage2 = R"({"state": 2,
    "etchSize": {"valid": true, "global": 1.5, "local": 2.5}, "colorMode": "C1_GRAY_BIAS",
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
    "regisistorResult": {"valid": true, "keys": []}})";

const char* const kStage3 = R"({"state": 1, "refOffset": [5, 6], "refOffsetRotated": [7, 8],
    "thinLength": 0.5, "drillThickness": 0.25, "imageSize": [4096, 3000],
    "boardCorner": {"valid": true, "tablePoint": [1.5, 2.5], "tableToImage": [1, 2, 3, 4, 5, 6]},
    "refCorner": {"valid": true, "point": [9, 10]}})";

class StageResultLoadersTest : public testing::Test {
 protected:
  std::string learnFolder() const { return work_.folder().file("Learn/P/B"); }

  std::string stageFile(const char* stage, const std::string& name) const {
    return learnFolder() + "/" + stage + "/" + name;
  }

  void writeHistogram(const std::string& name, int width, unsigned char grey) const {
    const std::string native = stageFile("Stage2", name);
    pcbtest::writeTextFile(native, "");
    ASSERT_TRUE(cv::imwrite(native, cv::Mat(1, width, CV_8UC1, cv::Scalar(grey))));
  }

  // Messages logged since the previous call.
  std::vector<std::string> newMessages() {
    const auto lines = pcbtest::readLogLines(work_.logFile());
    std::vector<std::string> messages;
    for (std::size_t i = seen_; i < lines.size(); ++i) {
      messages.push_back(lines[i].message);
    }
    seen_ = lines.size();
    return messages;
  }

  std::vector<std::string> loadedFresh(const std::string& native) const {
    return {"start load " + pcbtest::pathTextOf(native), "load success"};
  }

  pcbtest::ScopedWorkingFolder work_;
  std::size_t seen_ = 0;
};

TEST_F(StageResultLoadersTest, EachStageReadsItsFileUnderDoubledBackslashPathTexts) {
  pcbtest::writeTextFile(stageFile("Stage1", "ccd-1.json"), kStage1);
  pcbtest::writeTextFile(stageFile("Stage3", "ccd-1.json"), kStage3);
  Stage1Result stage1;
  Stage3Result stage3;
  EXPECT_TRUE(loadStage1Result(learnFolder(), -1, &stage1));
  EXPECT_EQ(newMessages(), loadedFresh(stageFile("Stage1", "ccd-1.json")));
  EXPECT_EQ(stage1.cameraCenter, 960);
  EXPECT_EQ(stage1.stamp.path, pcbtest::pathTextOf(stageFile("Stage1", "ccd-1.json")));
  EXPECT_TRUE(loadStage3Result(learnFolder(), -1, &stage3));
  EXPECT_EQ(newMessages(), loadedFresh(stageFile("Stage3", "ccd-1.json")));
  EXPECT_EQ(stage3.refCorner.point, cv::Point(9, 10));
}

TEST_F(StageResultLoadersTest, MissingHistogramImagesStillLoadTheStageTwoResult) {
  pcbtest::writeTextFile(stageFile("Stage2", "ccd0.json"), kStage2);
  Stage2Result result;
  result.conductorHist1D = cv::Mat(2, 2, CV_8UC1, cv::Scalar(1));
  result.laminateHist1D = cv::Mat(2, 2, CV_8UC1, cv::Scalar(1));
  EXPECT_TRUE(loadStage2Result(learnFolder(), 0, &result));
  EXPECT_EQ(result.colorMode, ColorMode::C1_GRAY_BIAS);
  EXPECT_TRUE(result.conductorHist1D.empty());
  EXPECT_TRUE(result.laminateHist1D.empty());
  EXPECT_EQ(newMessages(), loadedFresh(stageFile("Stage2", "ccd0.json")));
}

TEST_F(StageResultLoadersTest, UnchangedStageTwoFileReReadsTheImagesOnly) {
  pcbtest::writeTextFile(stageFile("Stage2", "ccd0.json"), kStage2);
  writeHistogram("ccd0_conductorHist1D.png", 256, 10);
  writeHistogram("ccd0_laminateHist1D.png", 128, 20);
  Stage2Result result;
  ASSERT_TRUE(loadStage2Result(learnFolder(), 0, &result));
  EXPECT_EQ(result.conductorHist1D.size(), cv::Size(256, 1));
  EXPECT_EQ(result.laminateHist1D.at<unsigned char>(0, 0), 20);
  newMessages();

  writeHistogram("ccd0_conductorHist1D.png", 64, 30);
  result.state = 77;  // shows that the JSON file is not parsed again
  EXPECT_TRUE(loadStage2Result(learnFolder(), 0, &result));
  EXPECT_EQ(result.state, 77);
  EXPECT_EQ(result.conductorHist1D.size(), cv::Size(64, 1));
  EXPECT_EQ(result.conductorHist1D.at<unsigned char>(0, 0), 30);
  EXPECT_EQ(result.laminateHist1D.size(), cv::Size(128, 1));
  EXPECT_EQ(newMessages(), (std::vector<std::string>{"start load " + pcbtest::pathTextOf(stageFile(
                                                                         "Stage2", "ccd0.json")),
                                                     "file is alerady loaded"}));
}

TEST_F(StageResultLoadersTest, FailedStageTwoFileLeavesTheImagesAlone) {
  pcbtest::writeTextFile(stageFile("Stage2", "ccd0.json"), R"({"state": 2})");
  writeHistogram("ccd0_conductorHist1D.png", 256, 10);
  Stage2Result result;
  EXPECT_FALSE(loadStage2Result(learnFolder(), 0, &result));
  EXPECT_EQ(result.state, 0);
  EXPECT_TRUE(result.conductorHist1D.empty());
  EXPECT_FALSE(loadStage2Result(learnFolder(), 5, &result));
  EXPECT_EQ(newMessages().back(), "warning: file is not exist");
}

TEST_F(StageResultLoadersTest, AlternatingCameraIndexesReReadAtEverySwitch) {
  const std::pair<const char*, const char*> files[] = {
      {"Stage1", kStage1}, {"Stage2", kStage2}, {"Stage3", kStage3}};
  for (const auto& [stage, content] : files) {
    pcbtest::writeTextFile(stageFile(stage, "ccd1.json"), content);
    pcbtest::writeTextFile(stageFile(stage, "ccd2.json"), content);
  }
  Stage1Result stage1;
  Stage2Result stage2;
  Stage3Result stage3;
  for (int ccd : {1, 2, 1}) {
    SCOPED_TRACE(ccd);
    const std::string name = "ccd" + std::to_string(ccd) + ".json";
    EXPECT_TRUE(loadStage1Result(learnFolder(), ccd, &stage1));
    EXPECT_EQ(newMessages(), loadedFresh(stageFile("Stage1", name)));
    EXPECT_TRUE(loadStage2Result(learnFolder(), ccd, &stage2));
    EXPECT_EQ(newMessages(), loadedFresh(stageFile("Stage2", name)));
    EXPECT_TRUE(loadStage3Result(learnFolder(), ccd, &stage3));
    EXPECT_EQ(newMessages(), loadedFresh(stageFile("Stage3", name)));
  }
}

}  // namespace
}  // namespace pcb
