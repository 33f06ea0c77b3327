// Every file of a complete data set is damaged in turn between two purpose
// calls, the way a station's folders are damaged: deleted, cut short by a
// crashing writer, overwritten with garbage, swapped for a file of another
// kind, or replaced by a folder. The call after the damage must fail with a
// log line that names the file (or succeed where the file may be unreadable),
// leave what earlier steps loaded as it was, and the call after the file is
// restored must succeed again.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <opencv2/core.hpp>
#include <random>
#include <string>
#include <vector>

#include "api/PCBOfflineData.h"
#include "dataset/OfflineData.h"
#include "support/DataSetWriter.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using pcbtest::LogLine;

const char* const kCheck = "loadWithLastWriteTimeChecking";
const char* const kReference = "loadReferenceData";

enum class Purpose { Inspect, LearnStageOne, LearnStageThree };

const char* tagOf(Purpose purpose) {
  switch (purpose) {
    case Purpose::Inspect:
      return "loadData4TemporarilyInspect";
    case Purpose::LearnStageOne:
      return "loadData4LearnStageOne";
    case Purpose::LearnStageThree:
      return "loadData4LearnStageThree";
  }
  return "";
}

// How a file reaches the data set, which decides what its damage must do.
enum class Route {
  Checked,        // through the change check; damage fails the call
  Ignored,        // complement targets: damage is logged, the call goes on
  Histogram,      // re-read without the change check; only a missing one may be empty
  ReferenceKey,   // one of the nine reference files; damage fails the decode naming it
  PanelInfo,      // reference key file; damage fails the decode naming it
  Version,        // reference key file; unreadable fails naming its cause
  ReferenceExtra  // decoded but not a change key: damage alone never reloads the set
};

enum class Verb {
  Delete,
  TruncateEmpty,
  TruncateSignature,
  TruncateHalf,
  TruncateLastByte,
  RandomBytes,
  OtherKind,
  Directory
};

const Verb kVerbs[] = {Verb::Delete,       Verb::TruncateEmpty,    Verb::TruncateSignature,
                       Verb::TruncateHalf, Verb::TruncateLastByte, Verb::RandomBytes,
                       Verb::OtherKind,    Verb::Directory};

const char* nameOf(Verb verb) {
  switch (verb) {
    case Verb::Delete:
      return "deleted";
    case Verb::TruncateEmpty:
      return "truncated to 0 bytes";
    case Verb::TruncateSignature:
      return "truncated to 8 bytes or fewer";
    case Verb::TruncateHalf:
      return "truncated to half";
    case Verb::TruncateLastByte:
      return "last byte cut";
    case Verb::RandomBytes:
      return "random bytes";
    case Verb::OtherKind:
      return "file of another kind";
    case Verb::Directory:
      return "directory";
  }
  return "";
}

struct FileCase {
  const char* file;  // under the data set root
  Route route;
  Purpose purpose;
};

// Paths for the data set of pcbtest::DataSetNames{root, "boardA", "top"}.
const FileCase kFiles[] = {
    {"Calibration/StationConfig.json", Route::Checked, Purpose::Inspect},
    {"Calibration/ccd0.json", Route::Checked, Purpose::Inspect},
    {"Reference/boardA/top/Inspect/ccd_targets.png", Route::Checked, Purpose::Inspect},
    {"Reference/boardA/top/Inspect/registration_targets_x2.png", Route::Checked, Purpose::Inspect},
    {"Reference/boardA/top/Inspect/complement_targets_x2.png", Route::Ignored, Purpose::Inspect},
    {"Reference/boardA/top/Inspect/panel_image.png", Route::Checked, Purpose::Inspect},
    {"Reference/boardA/top/Inspect/panel_critical_image.png", Route::Checked, Purpose::Inspect},
    {"Reference/boardA/top/Inspect/reference_panel_hierarchy.png", Route::ReferenceKey,
     Purpose::Inspect},
    {"Reference/boardA/top/Inspect/reference_panel_info.png", Route::PanelInfo, Purpose::Inspect},
    {"Reference/boardA/top/Inspect/reference_version_info.png", Route::Version, Purpose::Inspect},
    {"Reference/boardA/top/Inspect/reference_window_0.png", Route::ReferenceKey, Purpose::Inspect},
    {"Reference/boardA/top/Inspect/reference_window_5.png", Route::ReferenceKey, Purpose::Inspect},
    {"Reference/boardA/top/Inspect/reference_step_info.png", Route::ReferenceExtra,
     Purpose::Inspect},
    {"Reference/boardA/top/Inspect/classified_drills.png", Route::ReferenceExtra, Purpose::Inspect},
    {"Settings/boardA/top/PCBOnlineSettings.json", Route::Checked, Purpose::Inspect},
    {"GlobalSettings/defectTypeDescription.json", Route::Checked, Purpose::Inspect},
    {"Learn/boardA/top/Stage1/ccd0.json", Route::Checked, Purpose::Inspect},
    {"Learn/boardA/top/Stage2/ccd0.json", Route::Checked, Purpose::Inspect},
    {"Learn/boardA/top/Stage3/ccd0.json", Route::Checked, Purpose::Inspect},
    {"Learn/boardA/top/Stage2/ccd0_conductorHist1D.png", Route::Histogram,
     Purpose::LearnStageThree},
    {"Learn/boardA/top/Stage2/ccd0_laminateHist1D.png", Route::Histogram, Purpose::LearnStageThree},
    {"Reference/boardA/top/Learn/panel_image.png", Route::Checked, Purpose::LearnStageOne},
    {"Reference/boardA/top/Learn/reference_version_info.png", Route::Version,
     Purpose::LearnStageOne},
    {"Settings/boardA/top/PCBLearnSettings.json", Route::Checked, Purpose::LearnStageOne},
};

bool isPng(const std::string& file) { return fs::path(file).extension() == ".png"; }

// Fixed pseudo-random bytes. The first byte is not ASCII: a run of garbage
// that opened like a JSON number would be a valid document.
std::string randomBytes(std::size_t size) {
  std::mt19937 generator(20190514);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
  bytes[0] = static_cast<char>(0x80 | (bytes[0] & 0x7F));
  return bytes;
}

// What each member holds, keyed by the file that fills it, so a failed call
// can be shown to leave every other file's member as it was.
std::map<std::string, std::string> membersOf(const OfflineData& data) {
  auto image = [](const cv::Mat& m) {
    return std::to_string(m.rows) + "x" + std::to_string(m.cols) + " sum " +
           std::to_string(m.empty() ? 0.0 : cv::sum(m)[0]);
  };
  auto reference = [&](const ReferenceSet& set) {
    return "scale " + std::to_string(set.geometry.scale) + " windows " +
           std::to_string(set.geometry.windows.size()) + " value image " +
           image(set.geometry.valueImage);
  };
  const std::string inspect = "Reference/boardA/top/Inspect/";
  const std::string learn = "Reference/boardA/top/Learn/";
  const ReferenceSet& in = data.inspectReference;
  return {
      {"Calibration/StationConfig.json", data.stationCalibration.stationConfig.dump()},
      {"Calibration/ccd0.json", data.stationCalibration.ccdConfig.dump()},
      {inspect + "ccd_targets.png", std::to_string(in.ccdTargets.value.scale)},
      {inspect + "registration_targets_x2.png",
       std::to_string(in.registrationTargets.value.size())},
      {inspect + "complement_targets_x2.png", std::to_string(in.complementTargets.value.size())},
      {inspect + "panel_image.png", image(in.panelImage.value)},
      {inspect + "panel_critical_image.png", image(in.panelCriticalImage.value)},
      {inspect + "reference set", reference(in)},
      {learn + "panel_image.png", image(data.learnReference.panelImage.value)},
      {learn + "reference set", reference(data.learnReference)},
      {"Settings/boardA/top/PCBOnlineSettings.json",
       std::to_string(data.onlineSettings.GlobalSettings.winBorder.value)},
      {"Settings/boardA/top/PCBLearnSettings.json", data.learnSettings.stamp.path},
      {"GlobalSettings/defectTypeDescription.json", data.defectTypes.value.dump()},
      {"Learn/boardA/top/Stage1/ccd0.json", std::to_string(data.stage1Result.state)},
      {"Learn/boardA/top/Stage2/ccd0.json", std::to_string(data.stage2Result.state)},
      {"Learn/boardA/top/Stage3/ccd0.json", std::to_string(data.stage3Result.state)},
      {"Learn/boardA/top/Stage2/ccd0_conductorHist1D.png",
       image(data.stage2Result.conductorHist1D)},
      {"Learn/boardA/top/Stage2/ccd0_laminateHist1D.png", image(data.stage2Result.laminateHist1D)},
  };
}

// The member key a file fills: reference files share their set's key.
std::string memberKeyOf(const std::string& file) {
  const std::string name = fs::path(file).filename().string();
  const bool referenceFile = name.rfind("reference_", 0) == 0 || name == "classified_drills.png";
  return referenceFile ? fs::path(file).parent_path().string() + "/reference set" : file;
}

class FaultInjectionTest : public testing::Test {
 protected:
  FaultInjectionTest() { names_.root = work_.folder().file("aoi"); }

  PCBOfflineDataRef call(Purpose purpose) {
    switch (purpose) {
      case Purpose::Inspect:
        return loader_->getOfflineData4Inspect(0);
      case Purpose::LearnStageOne:
        return loader_->getOfflineData4Learn(0);
      case Purpose::LearnStageThree:
        return learner_->getOfflineData4LearnStageThree(0);
    }
    return loader_->getOfflineData4Inspect(0);
  }

  // A fresh data set and fresh facades, so every damage starts from one
  // successful call with nothing left over from the case before.
  void startOver() {
    learner_.reset();
    loader_.reset();
    fs::remove_all(names_.root);
    pcbtest::writeDataSet(names_, {0});
    loader_ = std::make_unique<PCBOfflineData>(names_.root.c_str(), names_.outer.c_str(),
                                               names_.inner.c_str());
    learner_ = std::make_unique<PCBOfflineData2>(names_.root.c_str(), names_.outer.c_str(),
                                                 names_.inner.c_str());
  }

  void damage(const std::string& path, Verb verb, const std::string& original) {
    const std::string otherKind =
        isPng(path)
            ? std::string(pcbtest::kStage1Document)
            : pcbtest::readFileBytes(names_.referenceFolder("Inspect") + "/panel_image.png");
    switch (verb) {
      case Verb::Delete:
        fs::remove(path);
        return;  // nothing left to date
      case Verb::TruncateEmpty:
        pcbtest::writeTextFile(path, "");
        break;
      case Verb::TruncateSignature:
        // A file of 8 bytes or fewer is cut to fewer still.
        pcbtest::writeTextFile(path,
                               original.substr(0, std::min<std::size_t>(8, original.size() - 1)));
        break;
      case Verb::TruncateHalf:
        pcbtest::writeTextFile(path, original.substr(0, original.size() / 2));
        break;
      case Verb::TruncateLastByte:
        pcbtest::writeTextFile(path, original.substr(0, original.size() - 1));
        break;
      case Verb::RandomBytes:
        pcbtest::writeTextFile(path, randomBytes(original.size()));
        break;
      case Verb::OtherKind:
        pcbtest::writeTextFile(path, otherKind);
        break;
      case Verb::Directory:
        fs::remove(path);
        fs::create_directory(path);
        break;
    }
    // Damage in the second of the first read would go unseen by the change check.
    pcbtest::shiftWriteTime(path, 5);
  }

  void restore(const std::string& path, const std::string& original) {
    fs::remove_all(path);
    pcbtest::writeTextFile(path, original);
  }

  std::vector<LogLine> newLines() { return work_.newLogLines(); }

  pcbtest::ScopedWorkingFolder work_;
  pcbtest::DataSetNames names_;
  std::unique_ptr<PCBOfflineData> loader_;
  std::unique_ptr<PCBOfflineData2> learner_;
};

bool contains(const std::vector<LogLine>& lines, const LogLine& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Whether a line of the tag holds `text`.
bool containsText(const std::vector<LogLine>& lines, const std::string& tag,
                  const std::string& text) {
  return std::any_of(lines.begin(), lines.end(), [&](const LogLine& line) {
    return line.tag == tag && line.message.find(text) != std::string::npos;
  });
}

// The change check's verdict on the file: the line after its "start load ".
std::string checkVerdict(const std::vector<LogLine>& lines, const std::string& pathText) {
  const auto start =
      std::find(lines.begin(), lines.end(), LogLine{kCheck, "start load " + pathText});
  if (start == lines.end()) return "not loaded";
  for (auto it = start + 1; it != lines.end(); ++it) {
    if (it->tag != kCheck) continue;
    if (it->message == "warning: file is not exist" || it->message == "load failed" ||
        it->message == "load success" || it->message == "file is alerady loaded") {
      return it->message;
    }
  }
  return "no verdict";
}

TEST_F(FaultInjectionTest, EveryDamagedFileFailsItsCallByNameAndLoadsAgainOnceRestored) {
  for (const FileCase& c : kFiles) {
    for (Verb verb : kVerbs) {
      SCOPED_TRACE(std::string(c.file) + ", " + nameOf(verb));
      startOver();
      const PCBOfflineDataRef first = call(c.purpose);
      ASSERT_TRUE(first.valid());
      const OfflineData& data = *offlineDataOf(first);
      auto before = membersOf(data);
      newLines();

      const std::string path = names_.root + "/" + c.file;
      const std::string pathText = pcbtest::pathTextOf(path);
      const std::string original = pcbtest::readFileBytes(path);
      damage(path, verb, original);
      const PCBOfflineDataRef damaged = call(c.purpose);
      const std::vector<LogLine> lines = newLines();
      const LogLine failed{tagOf(c.purpose), "failed"};

      switch (c.route) {
        case Route::Checked:
          EXPECT_FALSE(damaged.valid());
          EXPECT_EQ(lines.back(), failed);
          EXPECT_EQ(checkVerdict(lines, pathText),
                    verb == Verb::Delete ? "warning: file is not exist" : "load failed");
          break;
        case Route::Ignored:
          EXPECT_TRUE(damaged.valid());
          EXPECT_EQ(checkVerdict(lines, pathText),
                    verb == Verb::Delete ? "warning: file is not exist" : "load failed");
          break;
        case Route::Histogram:
          EXPECT_EQ(membersOf(data).at(c.file), "0x0 sum 0.000000");
          if (verb == Verb::Delete) {
            EXPECT_TRUE(damaged.valid());
          } else {
            EXPECT_FALSE(damaged.valid());
            EXPECT_EQ(lines.back(), failed);
            EXPECT_TRUE(
                containsText(lines, "loadStage2Result", "error: cannot decode " + pathText));
          }
          break;
        case Route::ReferenceKey:
        case Route::PanelInfo:
        case Route::Version:
          if (verb == Verb::Delete) {
            EXPECT_FALSE(damaged.valid());
            EXPECT_TRUE(contains(lines, {kReference, "error: file " + pathText + " is not exist"}));
          } else if (verb == Verb::Directory) {
            EXPECT_FALSE(damaged.valid());
            EXPECT_TRUE(contains(lines, {kReference, "error: file " + pathText +
                                                         " is a directory, not a regular file"}));
          } else {
            EXPECT_FALSE(damaged.valid());
            EXPECT_TRUE(
                containsText(lines, kReference, fs::path(c.file).filename().string() + ": "));
          }
          if (!damaged.valid()) {
            EXPECT_EQ(lines.back(), failed);
          }
          break;
        case Route::ReferenceExtra:
          EXPECT_TRUE(damaged.valid());
          EXPECT_TRUE(contains(lines, {kReference, "file is alerady loaded"}));
          break;
      }
      // Whatever the damaged file did, every other member is as it was.
      auto after = membersOf(data);
      before.erase(memberKeyOf(c.file));
      after.erase(memberKeyOf(c.file));
      EXPECT_EQ(after, before);

      restore(path, original);
      EXPECT_TRUE(call(c.purpose).valid());
    }
  }
}

// The station may leave the log where it cannot be written; the library
// then loses its trace, never a load.
TEST(LogFolderFaultTest, AnUnwritableLogNeverDisturbsALoad) {
  const struct {
    const char* name;
    std::function<void(const pcbtest::TempFolder&)> block;
  } blockers[] = {
      {"DebugMessage is a file",
       [](const pcbtest::TempFolder& work) {
         pcbtest::writeTextFile(work.file("DebugMessage"), "x");
       }},
      {"Tarnwick.log is a folder",
       [](const pcbtest::TempFolder& work) {
         fs::create_directories(work.file("DebugMessage/Tarnwick.log"));
       }},
  };
  for (const auto& blocker : blockers) {
    SCOPED_TRACE(blocker.name);
    pcbtest::ScopedWorkingFolder work;
    blocker.block(work.folder());
    pcbtest::DataSetNames names;
    names.root = work.folder().file("aoi");
    pcbtest::writeDataSet(names, {0});
    PCBOfflineData loader(names.root.c_str(), names.outer.c_str(), names.inner.c_str());
    EXPECT_TRUE(loader.getOfflineData4Inspect(0).valid());
    const std::string stage1 = names.learnResultFolder() + "/Stage1/ccd0.json";
    fs::remove(stage1);
    EXPECT_FALSE(loader.getOfflineData4Inspect(0).valid());
    pcbtest::writeTextFile(stage1, pcbtest::kStage1Document);
    EXPECT_TRUE(loader.getOfflineData4Inspect(0).valid());
    EXPECT_TRUE(pcbtest::readLogLines(work.logFile()).empty());
    EXPECT_TRUE(fs::is_directory(work.logFile()) || !fs::exists(work.logFile()));
  }
}

}  // namespace
