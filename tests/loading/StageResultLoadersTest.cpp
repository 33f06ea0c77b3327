/*
 * Loads the result files of three stages from a temporary learn folder laid out as stage folder
 * and camera file. Stage two is the involved one: beside its JSON file it has two optional
 * histogram images, which are looked at on every successful call, even when the JSON file is
 * unchanged. The tests follow that path through missing, damaged and replaced images. The last
 * three pass one HeldReads object to repeated calls, so that a histogram with unchanged bytes need
 * not be decoded again, and check that this cannot be noticed in pixels, log or limits.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <utility>
#include <vector>

#include "loading/StageResultLoaders.h"
#include "support/DataSetWriter.h"
#include "support/ScopedLoadLimits.h"
#include "support/TempFolder.h"

namespace pcb {
namespace {

// Valid documents of the three stages, shared with the other data-set tests.
const char* const kStage1 = pcbtest::kStage1Document;
const char* const kStage2 = pcbtest::kStage2Document;
const char* const kStage3 = pcbtest::kStage3Document;

class StageResultLoadersTest : public testing::Test {
 protected:
  std::string learnFolder() const { return work_.folder().file("Learn/P/B"); }

  std::string stageFile(const char* stage, const std::string& name) const {
    return learnFolder() + "/" + stage + "/" + name;
  }

  void writeHistogram(const std::string& name, int width, unsigned char grey) const {
    const std::string native = stageFile("Stage2", name);
    // Writing an empty text file first creates the folder, which cv::imwrite does not do; the
    // image then overwrites it.
    pcbtest::writeTextFile(native, "");
    ASSERT_TRUE(cv::imwrite(native, cv::Mat(1, width, CV_8UC1, cv::Scalar(grey))));
  }

  // Messages logged since the previous call.
  std::vector<std::string> newMessages() {
    std::vector<std::string> messages;
    for (const pcbtest::LogLine& line : work_.newLogLines()) messages.push_back(line.message);
    return messages;
  }

  // What a stage logs when it really reads its file; an unchanged file ends in another message, so
  // comparing with this proves a read.
  std::vector<std::string> loadedFresh(const std::string& native) const {
    return {"start load " + pcbtest::pathTextOf(native), "load success"};
  }

  pcbtest::ScopedWorkingFolder work_;
};

TEST_F(StageResultLoadersTest, EachStageReadsItsFileUnderDoubledBackslashPathTexts) {
  pcbtest::writeTextFile(stageFile("Stage1", "ccd-1.json"), kStage1);
  pcbtest::writeTextFile(stageFile("Stage3", "ccd-1.json"), kStage3);
  Stage1Result stage1;
  Stage3Result stage3;
  // Camera index -1 is an ordinary index here and simply becomes part of the name, "ccd-1.json".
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
  // Both members start out filled, so finding them empty afterwards shows that the load cleared
  // them and did not merely leave them untouched.
  result.conductorHist1D = cv::Mat(2, 2, CV_8UC1, cv::Scalar(1));
  result.laminateHist1D = cv::Mat(2, 2, CV_8UC1, cv::Scalar(1));
  EXPECT_TRUE(loadStage2Result(learnFolder(), 0, &result));
  EXPECT_EQ(result.colorMode, ColorMode::C3_GRAY_BIAS);
  EXPECT_TRUE(result.conductorHist1D.empty());
  EXPECT_TRUE(result.laminateHist1D.empty());
  // The missing images leave no trace in the log; only the JSON file is reported.
  EXPECT_EQ(newMessages(), loadedFresh(stageFile("Stage2", "ccd0.json")));
}

TEST_F(StageResultLoadersTest, AHistogramImageThatIsThereButUnreadableFailsTheLoad) {
  pcbtest::writeTextFile(stageFile("Stage2", "ccd0.json"), kStage2);
  // This image is good, so only the damaged conductor image can make the load fail.
  writeHistogram("ccd0_laminateHist1D.png", 128, 20);
  const struct {
    const char* damage;
    const char* content;
    const char* cause;
  } cases[] = {{"0 bytes", "", "not a readable image"},
               {"text", "not a png", "not a readable image"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damage);
    pcbtest::writeTextFile(stageFile("Stage2", "ccd0_conductorHist1D.png"), c.content);
    Stage2Result result;
    result.conductorHist1D = cv::Mat(2, 2, CV_8UC1, cv::Scalar(1));
    // Drops earlier lines, so the last message checked below belongs to this load.
    newMessages();
    EXPECT_FALSE(loadStage2Result(learnFolder(), 0, &result));
    EXPECT_TRUE(result.conductorHist1D.empty());
    EXPECT_TRUE(result.laminateHist1D.empty());  // not read after the failure
    const std::vector<std::string> messages = newMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(),
              "error: cannot decode " +
                  pcbtest::pathTextOf(stageFile("Stage2", "ccd0_conductorHist1D.png")) + ": " +
                  c.cause);
  }
  // With the conductor image repaired the same folder loads, which ties the failures above to that
  // one file.
  writeHistogram("ccd0_conductorHist1D.png", 256, 10);
  Stage2Result result;
  EXPECT_TRUE(loadStage2Result(learnFolder(), 0, &result));
  EXPECT_EQ(result.laminateHist1D.at<unsigned char>(0, 0), 20);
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

  // Only this image changes; its new width and grey show that it was read again although the JSON
  // file was not.
  writeHistogram("ccd0_conductorHist1D.png", 64, 30);
  result.state = 77;  // shows that the JSON file is not parsed again
  EXPECT_TRUE(loadStage2Result(learnFolder(), 0, &result));
  EXPECT_EQ(result.state, 77);
  EXPECT_EQ(result.conductorHist1D.size(), cv::Size(64, 1));
  EXPECT_EQ(result.conductorHist1D.at<unsigned char>(0, 0), 30);
  EXPECT_EQ(result.laminateHist1D.size(), cv::Size(128, 1));
  // The log speaks of the JSON file alone; reading the two images again adds no line.
  EXPECT_EQ(newMessages(), (std::vector<std::string>{"start load " + pcbtest::pathTextOf(stageFile(
                                                                         "Stage2", "ccd0.json")),
                                                     "file is alerady loaded"}));
}

TEST_F(StageResultLoadersTest, FailedStageTwoFileLeavesTheImagesAlone) {
  // Valid JSON, but without the other fields of the stage.
  pcbtest::writeTextFile(stageFile("Stage2", "ccd0.json"), R"({"state": 2})");
  writeHistogram("ccd0_conductorHist1D.png", 256, 10);
  Stage2Result result;
  EXPECT_FALSE(loadStage2Result(learnFolder(), 0, &result));
  // The document does hold a state of 2, so the 0 shows that nothing of a failed document reaches
  // the result.
  EXPECT_EQ(result.state, 0);
  // The conductor image exists on disk, so it is empty here because a failed JSON file ends the
  // call before the images.
  EXPECT_TRUE(result.conductorHist1D.empty());
  // No file was written for camera 5, so this call fails with the warning for a missing file and
  // not with a parse error.
  EXPECT_FALSE(loadStage2Result(learnFolder(), 5, &result));
  EXPECT_EQ(newMessages().back(), "warning: file is not exist");
}

TEST_F(StageResultLoadersTest, AlternatingCameraIndexesReReadAtEverySwitch) {
  const std::pair<const char*, const char*> files[] = {
      {"Stage1", kStage1}, {"Stage2", kStage2}, {"Stage3", kStage3}};
  for (const auto& [stage, content] : files) {
    pcbtest::writeTextFile(stageFile(stage, "ccd1.json"), content);
    // Both cameras get the same content, so only the path can tell the loader that it needs
    // another file.
    pcbtest::writeTextFile(stageFile(stage, "ccd2.json"), content);
  }
  Stage1Result stage1;
  Stage2Result stage2;
  Stage3Result stage3;
  // The last pass returns to a file that has not changed since the first one. It is still read in
  // full, because each result remembers only the file it loaded last.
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

// The bytes of a one-row gray PNG of `width` pixels of `grey`.
std::string histogramPng(int width, unsigned char grey) {
  std::vector<unsigned char> bytes;
  EXPECT_TRUE(cv::imencode(".png", cv::Mat(1, width, CV_8UC1, cv::Scalar(grey)), bytes));
  return std::string(bytes.begin(), bytes.end());
}

// A histogram read again is decoded again only when its bytes are not those
// of the image held from before (its size, write time and identity decide
// nothing); either way the member is an image of its own, so what a client
// keeps of the member before the call, or does to it, changes nothing of the
// other. What is logged stays as it was.
TEST_F(StageResultLoadersTest, AHeldHistogramIsDecodedAgainForOtherBytesAlone) {
  pcbtest::writeTextFile(stageFile("Stage2", "ccd0.json"), kStage2);
  const std::string conductor = stageFile("Stage2", "ccd0_conductorHist1D.png");
  const std::string laminate = stageFile("Stage2", "ccd0_laminateHist1D.png");
  const std::string before = histogramPng(256, 10);
  const struct {
    const char* change;
    std::string bytes;
    unsigned char grey;
  } cases[] = {
      {"rewritten with its own bytes", before, 10},
      {"rewritten with other bytes of its size", histogramPng(256, 11), 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    // Guards the second case: if grey 10 and grey 11 gave files of different size, the size alone
    // could reveal the change.
    ASSERT_EQ(c.bytes.size(), before.size());
    pcbtest::writeTextFileWithinOneSecond(conductor, before, 500);
    pcbtest::writeTextFileWithinOneSecond(laminate, histogramPng(128, 20), 500);
    Stage2Result result;
    HeldReads held;
    newMessages();
    ASSERT_TRUE(loadStage2Result(learnFolder(), 0, &result, &held));
    // The first call logs a fresh JSON load and the next one an unchanged file, so the baseline
    // has to come from the second call.
    newMessages();
    // What a repeat logs with the files as they were.
    ASSERT_TRUE(loadStage2Result(learnFolder(), 0, &result, &held));
    const std::vector<std::string> repeatMessages = newMessages();
    // Copying a cv::Mat shares its pixels, so `client` looks at the buffer of the member itself. A
    // load that decoded into that buffer would change the client's image, and the separate clone
    // is there to reveal it.
    cv::Mat client = result.conductorHist1D;
    const cv::Mat clientBefore = client.clone();

    pcbtest::writeTextFileWithinOneSecond(conductor, c.bytes, 500);
    ASSERT_TRUE(loadStage2Result(learnFolder(), 0, &result, &held));
    EXPECT_EQ(newMessages(), repeatMessages);
    EXPECT_EQ(cv::countNonZero(client != clientBefore), 0);
    ASSERT_EQ(result.conductorHist1D.size(), cv::Size(256, 1));
    // The comparison marks each pixel that differs from the expected grey, so a count of zero
    // means the whole row has it.
    EXPECT_EQ(cv::countNonZero(result.conductorHist1D != c.grey), 0);
    EXPECT_EQ(result.laminateHist1D.at<unsigned char>(0, 0), 20);

    // Pixels a client writes into its image never come back from a call.
    result.conductorHist1D.setTo(99);
    // The file is the same as at the last call, so its held image may be used. The grey must come
    // back as c.grey and not 99, which requires that the held image shares no pixels with the
    // member handed out.
    ASSERT_TRUE(loadStage2Result(learnFolder(), 0, &result, &held));
    EXPECT_EQ(cv::countNonZero(result.conductorHist1D != c.grey), 0);
    // The 99 must not have reached the client's older image either: the member stopped sharing
    // pixels with it at the reload.
    EXPECT_EQ(cv::countNonZero(client != clientBefore), 0);
  }
}

// An image that is gone after it was held leaves the member empty, and one
// put back with the held bytes is decoded as any other.
TEST_F(StageResultLoadersTest, AHeldHistogramThatIsRemovedLeavesAnEmptyImage) {
  pcbtest::writeTextFile(stageFile("Stage2", "ccd0.json"), kStage2);
  const std::string conductor = stageFile("Stage2", "ccd0_conductorHist1D.png");
  pcbtest::writeTextFile(conductor, histogramPng(64, 40));
  Stage2Result result;
  HeldReads held;
  ASSERT_TRUE(loadStage2Result(learnFolder(), 0, &result, &held));
  EXPECT_EQ(result.conductorHist1D.at<unsigned char>(0, 0), 40);
  std::filesystem::remove(conductor);
  // A missing image counts as success, so the call must empty the member and not fall back on the
  // held image.
  ASSERT_TRUE(loadStage2Result(learnFolder(), 0, &result, &held));
  EXPECT_TRUE(result.conductorHist1D.empty());
  pcbtest::writeTextFile(conductor, histogramPng(64, 40));
  ASSERT_TRUE(loadStage2Result(learnFolder(), 0, &result, &held));
  EXPECT_EQ(result.conductorHist1D.at<unsigned char>(0, 0), 40);
}

// A held image is kept only within the image budget: one the host has
// lowered since is refused as the decode refuses it.
TEST_F(StageResultLoadersTest, AHeldHistogramAboveALoweredBudgetIsRefused) {
  pcbtest::writeTextFile(stageFile("Stage2", "ccd0.json"), kStage2);
  pcbtest::writeTextFile(stageFile("Stage2", "ccd0_conductorHist1D.png"), histogramPng(64, 40));
  Stage2Result result;
  HeldReads held;
  ASSERT_TRUE(loadStage2Result(learnFolder(), 0, &result, &held));
  LoadLimits lowered = loadLimits();
  // The image has 64 x 1 = 64 pixels, one more than the lowered limit. Its bytes are unchanged, so
  // the limit is the only reason left for the call to fail.
  lowered.maxImagePixels = 63;
  const pcbtest::ScopedLoadLimits limits(lowered);
  EXPECT_FALSE(loadStage2Result(learnFolder(), 0, &result, &held));
}

}  // namespace
}  // namespace pcb
