#include "loading/ChangeCheckedLoading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include <opencv2/imgcodecs.hpp>

#include "loading/PerFileLoaders.h"
#include "support/ByteRecordWriter.h"
#include "support/TempFolder.h"

namespace pcb {
namespace {

using pcbtest::LogLine;

// What the fake reader does on its next call.
enum class ReaderAction { Succeed, Fail, ThrowStandard, ThrowOther };

struct FakeTarget {
  ReaderAction action = ReaderAction::Succeed;
  int calls = 0;
  std::string content;
};

bool fakeReader(const char* pathText, void* target) {
  auto* fake = static_cast<FakeTarget*>(target);
  ++fake->calls;
  fake->content = pathText;
  switch (fake->action) {
    case ReaderAction::Succeed:
      return true;
    case ReaderAction::Fail:
      return false;
    case ReaderAction::ThrowStandard:
      throw std::runtime_error("[json.exception.parse_error.101] broken");
    case ReaderAction::ThrowOther:
      throw 42;
  }
  return false;
}

class ChangeCheckedLoadingTest : public testing::Test {
 protected:
  ChangeCheckedLoadingTest() {
    pcbtest::writeTextFile(native_, "{}");
  }

  bool load() { return loadWithLastWriteTimeChecking(path_.c_str(), &stamp_, fakeReader, &target_); }

  // The messages logged since the previous call of this function.
  std::vector<std::string> newMessages() {
    const auto lines = pcbtest::readLogLines(work_.logFile());
    std::vector<std::string> messages;
    for (std::size_t i = seen_; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].tag, "loadWithLastWriteTimeChecking");
      messages.push_back(lines[i].message);
    }
    seen_ = lines.size();
    return messages;
  }

  pcbtest::ScopedWorkingFolder work_;
  const std::string native_ = work_.folder().file("data/file.json");
  const std::string path_ = pcbtest::pathTextOf(native_);
  const std::string startLine_ = "start load " + path_;
  LoadStamp stamp_;
  FakeTarget target_;
  std::size_t seen_ = 0;
};

TEST_F(ChangeCheckedLoadingTest, FirstLoadReadsAndAnUnchangedLoadedFileIsSkipped) {
  ASSERT_TRUE(load());
  EXPECT_EQ(newMessages(), (std::vector<std::string>{startLine_, "load success"}));
  EXPECT_TRUE(stamp_.loaded);
  EXPECT_EQ(stamp_.path, path_);
  EXPECT_EQ(stamp_.writeTime, formatWriteTime(lastWriteTimeOf(path_.c_str())));
  EXPECT_EQ(stamp_.writeTime.size(), 19u);

  ASSERT_TRUE(load());
  EXPECT_EQ(newMessages(), (std::vector<std::string>{startLine_, "file is alerady loaded"}));
  EXPECT_EQ(target_.calls, 1);
}

TEST_F(ChangeCheckedLoadingTest, ATouchedFileIsReadAgain) {
  ASSERT_TRUE(load());
  pcbtest::shiftWriteTime(native_, 1);
  ASSERT_TRUE(load());
  EXPECT_EQ(target_.calls, 2);
  newMessages();
}

TEST_F(ChangeCheckedLoadingTest, ADeletedFileFailsKeepsTheDataAndIsReadAgainWhenRestored) {
  ASSERT_TRUE(load());
  const LoadStamp before = stamp_;
  newMessages();
  const std::string saved = native_ + ".saved";
  std::filesystem::rename(native_, saved);
  EXPECT_FALSE(load());
  EXPECT_EQ(newMessages(), (std::vector<std::string>{startLine_, "warning: file is not exist"}));
  EXPECT_FALSE(stamp_.loaded);
  EXPECT_EQ(stamp_.path, before.path);
  EXPECT_EQ(stamp_.writeTime, before.writeTime);
  EXPECT_EQ(target_.content, path_);

  std::filesystem::rename(saved, native_);
  EXPECT_TRUE(load());
  EXPECT_EQ(newMessages(), (std::vector<std::string>{startLine_, "load success"}));
  EXPECT_EQ(target_.calls, 2);
}

TEST_F(ChangeCheckedLoadingTest, FailuresOfTheReaderAndTheirLogLines) {
  struct Case {
    const char* name;
    ReaderAction action;
    std::vector<std::string> messages;
  } cases[] = {
      {"reader false", ReaderAction::Fail, {"load failed"}},
      {"standard exception", ReaderAction::ThrowStandard,
       {"[json.exception.parse_error.101] broken", "load failed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    target_.action = ReaderAction::Succeed;
    ASSERT_TRUE(load());
    const LoadStamp before = stamp_;
    pcbtest::shiftWriteTime(native_, 1);
    newMessages();
    target_.action = c.action;
    EXPECT_FALSE(load());
    std::vector<std::string> expected{startLine_};
    expected.insert(expected.end(), c.messages.begin(), c.messages.end());
    EXPECT_EQ(newMessages(), expected);
    EXPECT_FALSE(stamp_.loaded);
    EXPECT_EQ(stamp_.writeTime, before.writeTime);

    // The failed read is retried although the file did not change again.
    target_.action = ReaderAction::Succeed;
    const int calls = target_.calls;
    EXPECT_TRUE(load());
    EXPECT_EQ(target_.calls, calls + 1);
  }
}

TEST_F(ChangeCheckedLoadingTest, ANonStandardExceptionPassesThroughWithTheStampCleared) {
  ASSERT_TRUE(load());
  pcbtest::shiftWriteTime(native_, 1);
  newMessages();
  target_.action = ReaderAction::ThrowOther;
  EXPECT_THROW(load(), int);
  EXPECT_EQ(newMessages(), (std::vector<std::string>{startLine_}));
  EXPECT_FALSE(stamp_.loaded);
}

TEST_F(ChangeCheckedLoadingTest, AStampOfAnotherPathMakesTheFileBeReadAgain) {
  ASSERT_TRUE(load());
  stamp_.path = "other";
  ASSERT_TRUE(load());
  EXPECT_EQ(target_.calls, 2);
  EXPECT_EQ(stamp_.path, path_);
}

TEST(FormatWriteTimeTest, FormatsLocalTimeAndNamesTimesItCannotConvert) {
  EXPECT_EQ(formatWriteTime(0).size(), 19u);
  EXPECT_EQ(formatWriteTime(INT64_MAX), "invalid time 9223372036854775807");
}

class PerFileLoadersTest : public testing::Test {
 protected:
  std::vector<pcbtest::LogLine> newLines() {
    const auto lines = pcbtest::readLogLines(work_.logFile());
    std::vector<pcbtest::LogLine> fresh(lines.begin() + static_cast<std::ptrdiff_t>(seen_),
                                        lines.end());
    seen_ = lines.size();
    return fresh;
  }

  pcbtest::ScopedWorkingFolder work_;
  const std::string folder_ = work_.folder().file("ref");
  ReferenceSet set_;
  std::size_t seen_ = 0;
};

TEST_F(PerFileLoadersTest, ThePanelImageArrivesAsAMaskAbove128) {
  cv::Mat ramp(1, 256, CV_8UC1);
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
  ASSERT_TRUE(cv::imwrite(folder_ + "/panel_critical_image.png", cv::Mat(4, 4, CV_8UC1, cv::Scalar(7))));
  CcdTargetSet targets;
  targets.scale = 2.0f;
  pcbtest::writeTargetFiles(folder_, targets);
  ASSERT_TRUE(loadPanelCriticalImage(folder_, &set_));
  ASSERT_TRUE(loadCcdTargets(folder_, &set_));
  EXPECT_EQ(set_.panelCriticalImage.value.at<std::uint8_t>(3, 3), 7);
  EXPECT_EQ(set_.ccdTargets.value.scale, 2.0f);

  pcbtest::writeTextFile(folder_ + "/panel_critical_image.png", "not a png");
  pcbtest::writeTextFile(folder_ + "/ccd_targets.png", "not a png");
  pcbtest::shiftWriteTime(folder_ + "/panel_critical_image.png", 5);
  pcbtest::shiftWriteTime(folder_ + "/ccd_targets.png", 5);
  newLines();
  EXPECT_FALSE(loadPanelCriticalImage(folder_, &set_));
  EXPECT_FALSE(loadCcdTargets(folder_, &set_));
  const std::string check = "loadWithLastWriteTimeChecking";
  EXPECT_EQ(newLines(), (std::vector<pcbtest::LogLine>{
      {check, "start load " + pcbtest::pathTextOf(folder_ + "/panel_critical_image.png")},
      {check, "load failed"},
      {check, "start load " + pcbtest::pathTextOf(folder_ + "/ccd_targets.png")},
      {check, "load failed"}}));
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
  for (int camera : {3, -1, 3}) {
    SCOPED_TRACE(camera);
    newLines();
    ASSERT_TRUE(loadStationCalibration(calibration, camera, &station));
    EXPECT_EQ(station.ccdConfig["camera"], camera);
    const std::string ccdPath =
        pcbtest::pathTextOf(calibration + "/ccd" + std::to_string(camera) + ".json");
    EXPECT_EQ(station.stamp.path, ccdPath);
    const auto lines = newLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].message, "load success");
    EXPECT_EQ(lines[2].message, "start load " + ccdPath);
    EXPECT_EQ(lines[3].message, "load success");
  }
}

}  // namespace
}  // namespace pcb
