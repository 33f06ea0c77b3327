/*
 * Writes a data set into a temporary folder, loads it through the public loaders or the loadData4
 * functions, and compares the loaded members and the log with what a purpose should read. The log
 * is the main witness: newLines() gives the lines since its last call, so a test empties it before
 * the call it wants to observe. A loader keeps one data set that later calls reuse and overwrite,
 * while a returned reference carries its own type and info. Several tests change, remove or
 * corrupt single files to see what is read again and how a failure is logged.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <thread>

#include "api/PCBOfflineData.h"
#include "api/PCBOfflineDataImpl.h"
#include "dataset/OfflineData.h"
#include "dataset/PurposeLoaders.h"
#include "support/DataSetWriter.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using pcbtest::LogLine;
using Lines = std::vector<LogLine>;

const char* const kCheck = "loadWithLastWriteTimeChecking";
const char* const kReference = "loadReferenceData";

// Holds the files but no loader, so a test can alter the files first or build several loaders of
// its own. The data set has files for the indices 0 and 1 only; index 2 has none.
class PurposesTest : public testing::Test {
 protected:
  PurposesTest() {
    names_.root = work_.folder().file("aoi");
    pcbtest::writeDataSet(names_, {0, 1});
  }

  // Dereferences without a check, so the tests assert valid() on the reference before they call
  // this.
  const OfflineData& data(const PCBOfflineDataRef& ref) { return *offlineDataOf(ref); }

  // Log lines written since the previous call.
  Lines newLines() { return work_.newLogLines(); }

  // File paths in the log are compared in this text form, so an expected path has to go through
  // here before it can match.
  std::string text(const std::string& nativePath) const { return pcbtest::pathTextOf(nativePath); }
  std::string inspectFile(const std::string& name) const {
    return names_.referenceFolder("Inspect") + "/" + name;
  }

  // The two lines of a file loaded through the change check.
  static void addLoad(Lines* lines, const std::string& pathText, const char* outcome) {
    lines->push_back({kCheck, "start load " + pathText});
    lines->push_back({kCheck, outcome});
  }

  // Builds the whole log of a successful Inspect call for index 0. Inspect runs through the
  // TemporarilyInspect load with an empty folder, which is why two start lines and an empty detail
  // line come first and why the closing success carries the inner tag. fileOutcome is the result
  // of the files that a repeat may skip; referenceLines are the lines the reference loader writes
  // after its folder line.
  Lines expectedInspectLines(const char* fileOutcome, const std::vector<LogLine>& referenceLines) {
    Lines lines{{"loadData4Inspect", "start"},
                {"loadData4TemporarilyInspect", "start"},
                {"loadData4TemporarilyInspect", ""}};
    const std::string calibration = names_.calibrationFolder();
    // The calibration pair is read on every call, so its outcome is fixed here and does not follow
    // fileOutcome.
    addLoad(&lines, text(calibration + "/StationConfig.json"), "load success");
    addLoad(&lines, text(calibration + "/ccd0.json"), "load success");
    for (const char* name :
         {"ccd_targets.png", "registration_targets_x2.png", "complement_targets_x2.png",
          "panel_image.png", "panel_critical_image.png"}) {
      addLoad(&lines, text(inspectFile(name)), fileOutcome);
    }
    // The reference loader logs its folder once instead of one line per file, so the reference_
    // files do not show up here by name.
    lines.push_back({kReference, text(names_.referenceFolder("Inspect"))});
    lines.insert(lines.end(), referenceLines.begin(), referenceLines.end());
    addLoad(&lines, text(names_.settingsFolder() + "/PCBOnlineSettings.json"), fileOutcome);
    addLoad(&lines, text(names_.globalSettingsFolder() + "/defectTypeDescription.json"),
            fileOutcome);
    for (const char* stage : {"/Stage1/ccd0.json", "/Stage2/ccd0.json", "/Stage3/ccd0.json"}) {
      addLoad(&lines, text(names_.learnResultFolder() + stage), fileOutcome);
    }
    lines.push_back({"loadData4TemporarilyInspect", "success"});
    return lines;
  }

  pcbtest::ScopedWorkingFolder work_;
  pcbtest::DataSetNames names_;
};

// Adds a ready loader for tests that start from the intact data set. The base constructor has
// written the files by the time loader_ is built.
class PurposesWithLoaderTest : public PurposesTest {
 protected:
  // The body runs after loader_ is initialised, so this drops the lines logged by its construction
  // and a test sees only its own calls.
  PurposesWithLoaderTest() { newLines(); }
  PCBOfflineData loader_{names_.root.c_str(), names_.outer.c_str(), names_.inner.c_str()};
};

TEST_F(PurposesWithLoaderTest, AFirstInspectReadsEveryFileInOrderAndARepeatReadsOnlyThePair) {
  PCBOfflineDataRef first = loader_.getOfflineData4Inspect(0);
  ASSERT_TRUE(first.valid());
  EXPECT_EQ(first.type, PCBOfflineDataRef::Inspect);
  EXPECT_EQ(newLines(),
            expectedInspectLines("load success", {{kReference, "parse refData success. V3.19.0"},
                                                  {kReference, "load success"}}));

  const OfflineData& loaded = data(first);
  EXPECT_TRUE(loaded.inspectReference.geometry.stamp.loaded);
  EXPECT_EQ(loaded.inspectReference.geometry.scale, 1.0f);
  EXPECT_EQ(loaded.onlineSettings.GlobalSettings.winBorder.value, 7);
  EXPECT_EQ(loaded.stationCalibration.ccdConfig["camera"], 0);
  EXPECT_EQ(loaded.stage1Result.state, 3);
  EXPECT_FALSE(loaded.stage2Result.conductorHist1D.empty());
  // The learn members share the data set with the inspect ones but must stay unloaded, as Inspect
  // reads nothing from the Learn side.
  EXPECT_FALSE(loaded.learnReference.geometry.stamp.loaded);
  EXPECT_FALSE(loaded.learnSettings.stamp.loaded);
  // The panel image arrives binarised.
  EXPECT_EQ(loaded.inspectReference.panelImage.value.at<std::uint8_t>(10, 10), 255);

  PCBOfflineDataRef second = loader_.getOfflineData4Inspect(0);
  ASSERT_TRUE(second.valid());
  // Same order of lines as the first call, with only the outcomes changed: the calibration pair
  // still says load success, the rest is skipped. The texts are compared letter by letter, so the
  // spelling must stay as the log has it.
  Lines repeat =
      expectedInspectLines("file is alerady loaded", {{kReference, "file is alerady loaded"}});
  EXPECT_EQ(newLines(), repeat);
}

// The calibration pair and the stage-two histograms are read on every call:
// a repeat sees them rewritten with other bytes even when their size, write
// time and identity are the ones it read before, and logs as any repeat.
TEST_F(PurposesWithLoaderTest, ARepeatSeesFilesReadOnEveryCallRewrittenUnderTheSameKeys) {
  const std::string camera = names_.calibrationFolder() + "/ccd0.json";
  const std::string histogram = names_.learnResultFolder() + "/Stage2/ccd0_conductorHist1D.png";
  // Encodes a one-row image of 256 equal grey pixels, so two greys give files that differ in
  // content but not in kind.
  const auto pngOf = [](unsigned char grey) {
    std::vector<unsigned char> bytes;
    EXPECT_TRUE(cv::imencode(".png", cv::Mat(1, 256, CV_8UC1, cv::Scalar(grey)), bytes));
    return std::string(bytes.begin(), bytes.end());
  };
  // With different sizes, the size alone could give the rewrite away and the test would no longer
  // show that the file is read on every call.
  ASSERT_EQ(pngOf(30).size(), pngOf(31).size());
  pcbtest::writeTextFileWithinOneSecond(camera, R"({"camera": 0})", 700);
  pcbtest::writeTextFileWithinOneSecond(histogram, pngOf(30), 700);
  PCBOfflineDataRef first = loader_.getOfflineData4Inspect(0);
  ASSERT_TRUE(first.valid());
  ASSERT_EQ(data(first).stage2Result.conductorHist1D.at<std::uint8_t>(0, 0), 30);
  // Copying a cv::Mat copies the header and shares the pixels, so held still looks at the pixels
  // of the first load.
  const cv::Mat held = data(first).stage2Result.conductorHist1D;
  newLines();

  pcbtest::writeTextFileWithinOneSecond(camera, R"({"camera": 8})", 700);
  pcbtest::writeTextFileWithinOneSecond(histogram, pngOf(31), 700);
  PCBOfflineDataRef second = loader_.getOfflineData4Inspect(0);
  ASSERT_TRUE(second.valid());
  EXPECT_EQ(newLines(), expectedInspectLines("file is alerady loaded",
                                             {{kReference, "file is alerady loaded"}}));
  EXPECT_EQ(data(second).stationCalibration.ccdConfig["camera"], 8);
  EXPECT_EQ(data(second).stage2Result.conductorHist1D.at<std::uint8_t>(0, 0), 31);
  // The second load must have put its pixels into new storage. Had it decoded into the old buffer,
  // held would now show 31 and an image handed out earlier would change under its owner.
  EXPECT_EQ(held.at<std::uint8_t>(0, 0), 30);
}

TEST_F(PurposesWithLoaderTest, TemporarilyInspectFillsOnlyTheTemporarySettings) {
  const std::string other = work_.folder().file("other");
  // Only the online settings are written to this folder; the other files still come from the
  // normal data set. The value 3 differs from the 7 in the normal settings, so the check below
  // tells which file was read.
  pcbtest::writeTextFile(other + "/PCBOnlineSettings.json",
                         R"({"GlobalSettings": {"winBorder": 3}})");
  PCBOfflineDataRef ref = loader_.getOfflineData4TemporarilyInspect(0, other.c_str());
  ASSERT_TRUE(ref.valid());
  EXPECT_EQ(ref.type, PCBOfflineDataRef::TemporarilyInspect);
  EXPECT_EQ(data(ref).temporaryOnlineSettings.GlobalSettings.winBorder.value, 3);
  EXPECT_FALSE(data(ref).onlineSettings.stamp.loaded);
  EXPECT_EQ(newLines()[1], (LogLine{"loadData4TemporarilyInspect", other}));
}

// The mirror of the Inspect check: the learn reference and learn settings are loaded, while the
// inspect reference and the stage results keep their unloaded stamps.
TEST_F(PurposesWithLoaderTest, LearnStageOneTouchesOnlyTheLearnReference) {
  PCBOfflineDataRef ref = loader_.getOfflineData4Learn(0);
  ASSERT_TRUE(ref.valid());
  EXPECT_EQ(ref.type, PCBOfflineDataRef::LearnStageOne);
  EXPECT_TRUE(data(ref).learnReference.geometry.stamp.loaded);
  EXPECT_TRUE(data(ref).learnSettings.stamp.loaded);
  EXPECT_FALSE(data(ref).inspectReference.geometry.stamp.loaded);
  EXPECT_FALSE(data(ref).inspectReference.ccdTargets.stamp.loaded);
  EXPECT_FALSE(data(ref).stage1Result.stamp.loaded);
}

// Calls the loadData4 functions directly and compares the order of the files taken from the log.
// The order matters because a load stops at the first required file that is missing, so it decides
// which file a failure names.
TEST_F(PurposesTest, EachPurposeReadsItsFilesInItsOrder) {
  const std::string calibration = names_.calibrationFolder() + "/";
  const std::string stages = names_.learnResultFolder() + "/";
  const std::vector<std::string> pair = {calibration + "StationConfig.json",
                                         calibration + "ccd0.json"};
  const std::vector<std::string> results = {
      stages + "Stage1/ccd0.json", stages + "Stage2/ccd0.json", stages + "Stage3/ccd0.json"};
  // Lists what a purpose with a full reference reads first: the calibration pair, five images and
  // the folder line, eight entries in total. kind selects the Inspect or the Learn folder.
  auto referencePart = [&](const std::string& kind) {
    const std::string folder = names_.referenceFolder(kind) + "/";
    std::vector<std::string> files = pair;
    for (const char* name :
         {"ccd_targets.png", "registration_targets_x2.png", "complement_targets_x2.png",
          "panel_image.png", "panel_critical_image.png"}) {
      files.push_back(folder + name);
    }
    files.push_back(names_.referenceFolder(kind));  // the reference loader's folder line
    return files;
  };
  // Takes the first list by value, so pair and results stay unchanged and can be used again in the
  // next case.
  auto join = [](std::vector<std::string> files, const std::vector<std::string>& more) {
    files.insert(files.end(), more.begin(), more.end());
    return files;
  };
  struct Case {
    const char* tag;
    PCBOfflineDataRef (*call)(PCBOfflineDataImpl&, int);
    std::vector<std::string> files;
  };
  // Classify needs just one image of the reference, six files in all. Debug reads the full Inspect
  // reference, the settings and the three results, twelve entries, but no defect descriptions.
  // Stages two and three read only the results of the stages before them.
  const Case cases[] = {
      {"loadData4Classify", pcb::loadData4Classify,
       join(join(pair, {names_.referenceFolder("Inspect") + "/ccd_targets.png"}), results)},
      {"loadData4Debug", pcb::loadData4Debug,
       join(join(referencePart("Inspect"), {names_.settingsFolder() + "/PCBOnlineSettings.json"}),
            results)},
      {"loadData4LearnStageOne", pcb::loadData4LearnStageOne,
       join(referencePart("Learn"), {names_.settingsFolder() + "/PCBLearnSettings.json"})},
      {"loadData4LearnStageTwo", pcb::loadData4LearnStageTwo, {results[0]}},
      {"loadData4LearnStageThree", pcb::loadData4LearnStageThree, {results[0], results[1]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    // A fresh loader for each case, so that nothing loaded by the case before can influence this
    // one.
    PCBOfflineData loader(names_.root.c_str(), names_.outer.c_str(), names_.inner.c_str());
    newLines();
    ASSERT_TRUE(c.call(*loader.impl, 0).valid());
    std::vector<std::string> read;
    Lines lines = newLines();
    // Reduces the log to paths. A line of the change check counts if it begins with "start load ",
    // and the prefix is cut off. A reference line counts if it has neither a space nor
    // "reference_" in it, which leaves the folder line and drops texts such as "load success". The
    // path of the temporary folder must therefore contain no space.
    for (const LogLine& line : lines) {
      if (line.tag == kCheck && line.message.rfind("start load ", 0) == 0) {
        read.push_back(line.message.substr(std::string("start load ").size()));
      } else if (line.tag == kReference && line.message.find("reference_") == std::string::npos &&
                 line.message.find(' ') == std::string::npos) {
        read.push_back(line.message);
      }
    }
    std::vector<std::string> expected;
    for (const std::string& file : c.files) expected.push_back(text(file));
    EXPECT_EQ(read, expected);
    // These purposes open and close the log under one tag, unlike Inspect, which closes under the
    // tag of the load it runs through.
    EXPECT_EQ(lines.front(), (LogLine{c.tag, "start"}));
    EXPECT_EQ(lines.back(), (LogLine{c.tag, "success"}));
  }
}

TEST_F(PurposesWithLoaderTest, DebugAndClassifyLoadTheirMembers) {
  PCBOfflineDataRef debug = loader_.getOfflineData4Debug(0);
  ASSERT_TRUE(debug.valid());
  EXPECT_EQ(debug.type, PCBOfflineDataRef::Debug);
  EXPECT_FALSE(data(debug).defectTypes.stamp.loaded);
  EXPECT_TRUE(data(debug).onlineSettings.stamp.loaded);

  PCBOfflineDataRef classify0 = loader_.getOfflineData4Classify(0);
  fs::remove(names_.learnResultFolder() + "/Stage1/ccd1.json");
  // State 5 instead of the 3 that the data set is written with, so the check below can tell the
  // result of index 1 from that of index 0.
  pcbtest::writeTextFile(
      names_.learnResultFolder() + "/Stage1/ccd1.json",
      R"({"state": 5, "matchOnline": [0, 0], "matchRef": [0, 0], "cameraCenter": 1})");
  PCBOfflineDataRef classify1 = loader_.getOfflineData4Classify(1);
  ASSERT_TRUE(classify0.valid());
  ASSERT_TRUE(classify1.valid());
  // Both references look at the same data set. After the second call classify0 still reports index
  // 0 in its own info, but the data behind it is that of index 1: state 5 and camera 1. Data has
  // to be used before the next call on the same loader.
  EXPECT_EQ(classify0.info.ccdIndex, 0);
  EXPECT_EQ(classify1.info.ccdIndex, 1);
  EXPECT_EQ(data(classify0).stage1Result.state, 5);
  EXPECT_EQ(data(classify0).stationCalibration.ccdConfig["camera"], 1);
}

TEST_F(PurposesWithLoaderTest, AMissingStationConfigFailsClassifyBeforeAnyOtherFile) {
  fs::remove(names_.calibrationFolder() + "/StationConfig.json");
  // Index 2 has no files at all, yet the log names only StationConfig.json, because the load ends
  // there and never gets to the file of the index.
  PCBOfflineDataRef ref = loader_.getOfflineData4Classify(2);
  EXPECT_FALSE(ref.valid());
  // A failed call returns type None instead of the requested purpose but keeps the requested
  // index.
  EXPECT_EQ(ref.type, PCBOfflineDataRef::None);
  EXPECT_EQ(ref.info.ccdIndex, 2);
  EXPECT_EQ(
      newLines(),
      (Lines{{"loadData4Classify", "start"},
             {kCheck, "start load " + text(names_.calibrationFolder() + "/StationConfig.json")},
             {kCheck, "warning: file is not exist"},
             {"loadData4Classify", "failed"}}));
}

// This image is optional, unlike the station config. It is removed from both folders because
// Inspect and Debug read the Inspect reference and Learn reads the Learn one.
TEST_F(PurposesWithLoaderTest, AMissingComplementTargetFileFailsNoPurpose) {
  fs::remove(inspectFile("complement_targets_x2.png"));
  fs::remove(names_.referenceFolder("Learn") + "/complement_targets_x2.png");
  EXPECT_TRUE(loader_.getOfflineData4Inspect(0).valid());
  EXPECT_TRUE(loader_.getOfflineData4Debug(0).valid());
  EXPECT_TRUE(loader_.getOfflineData4Learn(0).valid());
}

TEST_F(PurposesWithLoaderTest, MissingReferenceFilesNameOnlyTheFirstOne) {
  fs::remove(inspectFile("reference_window_3.png"));
  EXPECT_FALSE(loader_.getOfflineData4Inspect(0).valid());
  Lines lines = newLines();
  const std::string folder = text(names_.referenceFolder("Inspect"));
  const LogLine missing{kReference,
                        "error: file " + folder + "\\\\reference_window_3.png is not exist"};
  EXPECT_NE(std::find(lines.begin(), lines.end(), missing), lines.end());

  // Now two files are missing. The single error must name the hierarchy file, which shows that it
  // is checked before the windows and that the check stops at the first gap.
  fs::remove(inspectFile("reference_panel_hierarchy.png"));
  EXPECT_FALSE(loader_.getOfflineData4Inspect(0).valid());
  lines = newLines();
  int referenceErrors = 0;
  for (const LogLine& line : lines) {
    if (line.tag == kReference && line.message.rfind("error: file ", 0) == 0) {
      ++referenceErrors;
      EXPECT_NE(line.message.find("reference_panel_hierarchy.png"), std::string::npos);
    }
  }
  EXPECT_EQ(referenceErrors, 1);
}

struct VersionCase {
  const char* name;
  std::array<std::int32_t, 3> version;
  bool accepted;
  // GoogleTest finds this through the argument type and prints the name in a failure message
  // instead of the raw bytes of the struct.
  friend void PrintTo(const VersionCase& c, std::ostream* out) { *out << c.name; }
};

class ReferenceVersionTest : public PurposesTest,
                             public testing::WithParamInterface<VersionCase> {};

// The first two numbers must be 3 and 19; the third is free, so 3.19.99 loads while 3.18.5 and
// 3.20.0 do not. For 3.18.5 the expected line reads "reference version 3.18.5 cannot be loaded.
// expect V3.19.x".
TEST_P(ReferenceVersionTest, OnlyFormatThreeNineteenLoads) {
  const VersionCase& c = GetParam();
  pcb::writeByteRecordImage(inspectFile("reference_version_info.png"),
                            pcb::versionStream(c.version[0], c.version[1], c.version[2]));
  PCBOfflineData loader(names_.root.c_str(), names_.outer.c_str(), names_.inner.c_str());
  newLines();
  EXPECT_EQ(loader.getOfflineData4Inspect(0).valid(), c.accepted);
  if (!c.accepted) {
    const std::string version = std::to_string(c.version[0]) + "." + std::to_string(c.version[1]) +
                                "." + std::to_string(c.version[2]);
    const Lines lines = newLines();
    const LogLine refused{kReference,
                          "reference version " + version + " cannot be loaded. expect V3.19.x"};
    EXPECT_NE(std::find(lines.begin(), lines.end(), refused), lines.end());
    // A refused set is decoded again by the next call although nothing changed.
    EXPECT_FALSE(loader.getOfflineData4Inspect(0).valid());
    const Lines again = newLines();
    EXPECT_NE(std::find(again.begin(), again.end(), refused), again.end());
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, ReferenceVersionTest,
                         testing::Values(VersionCase{"3.19.0", {3, 19, 0}, true},
                                         VersionCase{"3.19.99", {3, 19, 99}, true},
                                         VersionCase{"3.18.5", {3, 18, 5}, false},
                                         VersionCase{"3.20.0", {3, 20, 0}, false},
                                         VersionCase{"4.19.0", {4, 19, 0}, false},
                                         VersionCase{"2.19.0", {2, 19, 0}, false}),
                         [](const auto& info) {
                           // Parameter names may hold only letters, digits and underscores, so
                           // 3.19.0 becomes 3_19_0.
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

// A file that exists but is no image must be reported with both its name and the reason, as a
// different case from a missing file or a refused version.
TEST_F(PurposesWithLoaderTest, AnUndecodableVersionFileFailsNamingItsCause) {
  pcbtest::writeTextFile(inspectFile("reference_version_info.png"), "not a png");
  EXPECT_FALSE(loader_.getOfflineData4Inspect(0).valid());
  const Lines lines = newLines();
  const LogLine refused{kReference,
                        "error: cannot decode the version file: reference_version_info.png: not a "
                        "readable image"};
  EXPECT_NE(std::find(lines.begin(), lines.end(), refused), lines.end());
}

// The files decode without error, and only the later conversion rejects the scale of 0. The log
// must therefore show the parse success directly before the failure.
TEST_F(PurposesWithLoaderTest, AZeroScaleEndsWithConvertFailed) {
  ReferenceData panel;
  panel.scale = 0.0f;
  pcb::writeByteRecordImage(inspectFile("reference_panel_info.png"), pcb::panelInfoStream(panel));
  EXPECT_FALSE(loader_.getOfflineData4Inspect(0).valid());
  const Lines lines = newLines();
  const auto convertFailed =
      std::find(lines.begin(), lines.end(), LogLine{kReference, "convert failed"});
  // ASSERT, since the next line dereferences the iterator. Stepping back by one is fine because
  // the log begins with a line of another tag, so the match is never the first element.
  ASSERT_NE(convertFailed, lines.end());
  EXPECT_EQ(*(convertFailed - 1), (LogLine{kReference, "parse refData success. V3.19.0"}));
}

TEST_F(PurposesWithLoaderTest, AMalformedWindowStreamFailsTheLoadNamingTheFile) {
  ReferenceWindow window;
  window.parts.resize(1);
  // The intact stream is kept to restore the file at the end. The broken copy differs only in its
  // first four bytes, where the count becomes 1073741824.
  const pcb::Bytes stream = pcb::windowFileStream({window});
  // A count far beyond the bytes present: padding of the image cannot hide it.
  pcb::writeByteRecordImage(inspectFile("reference_window_2.png"),
                            pcb::withI32At(stream, 0, 1 << 30));
  PCBOfflineDataRef ref = loader_.getOfflineData4Inspect(0);
  EXPECT_FALSE(ref.valid());
  bool named = false;
  for (const LogLine& line : newLines()) {
    // Only the beginning of the message and the file name are checked, so the wording of the cause
    // may change without breaking this test.
    named |= line.tag == kReference &&
             line.message.find("reference_window_2.png") != std::string::npos &&
             line.message.rfind("error: cannot decode ", 0) == 0;
  }
  EXPECT_TRUE(named);
  // Restoring the file makes the next call succeed.
  pcb::writeByteRecordImage(inspectFile("reference_window_2.png"), stream);
  EXPECT_TRUE(loader_.getOfflineData4Inspect(0).valid());
}

// Shifting the write time of the drills or the step info alone leaves the loaded set in use, so a
// change to just those files is not picked up. Shifting one window file makes the whole set decode
// again.
TEST_F(PurposesWithLoaderTest, OnlyTheNineKeyFilesMakeTheSetReload) {
  ASSERT_TRUE(loader_.getOfflineData4Inspect(0).valid());
  newLines();
  pcbtest::shiftWriteTime(inspectFile("classified_drills.png"), 5);
  pcbtest::shiftWriteTime(inspectFile("reference_step_info.png"), 5);
  ASSERT_TRUE(loader_.getOfflineData4Inspect(0).valid());
  Lines lines = newLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), LogLine{kReference, "file is alerady loaded"}),
            lines.end());

  pcbtest::shiftWriteTime(inspectFile("reference_window_5.png"), 5);
  ASSERT_TRUE(loader_.getOfflineData4Inspect(0).valid());
  lines = newLines();
  EXPECT_NE(
      std::find(lines.begin(), lines.end(), LogLine{kReference, "parse refData success. V3.19.0"}),
      lines.end());
}

TEST_F(PurposesTest, LearnStageThreeWithoutStageTwoStillLoadsStageOne) {
  fs::remove(names_.learnResultFolder() + "/Stage2/ccd0.json");
  PCBOfflineData2 loader(names_.root.c_str(), names_.outer.c_str(), names_.inner.c_str());
  newLines();
  PCBOfflineDataRef ref = loader.getOfflineData4LearnStageThree(0);
  EXPECT_FALSE(ref.valid());
  const std::string learn = names_.learnResultFolder();
  EXPECT_EQ(newLines(), (Lines{{"loadData4LearnStageThree", "start"},
                               {kCheck, "start load " + text(learn + "/Stage1/ccd0.json")},
                               {kCheck, "load success"},
                               {kCheck, "start load " + text(learn + "/Stage2/ccd0.json")},
                               {kCheck, "warning: file is not exist"},
                               {"loadData4LearnStageThree", "failed"}}));
  // The stage-one result stays in the data set although the call failed and its reference is
  // invalid, so it is read here through impl. A failed load does not undo the members it filled
  // before.
  EXPECT_EQ(loader.impl->data.stage1Result.state, 3);
}

TEST_F(PurposesTest, LearnStagesRepeatCheaplyAndFollowTheCameraIndex) {
  PCBOfflineData2 loader(names_.root.c_str(), names_.outer.c_str(), names_.inner.c_str());
  ASSERT_TRUE(loader.getOfflineData4LearnStageThree(0).valid());
  // Drops the lines of the first load. On the repeat both result files are reported as already
  // loaded, and here no calibration pair is read at all.
  newLines();
  PCBOfflineDataRef again = loader.getOfflineData4LearnStageThree(0);
  ASSERT_TRUE(again.valid());
  const std::string learn = names_.learnResultFolder();
  EXPECT_EQ(newLines(), (Lines{{"loadData4LearnStageThree", "start"},
                               {kCheck, "start load " + text(learn + "/Stage1/ccd0.json")},
                               {kCheck, "file is alerady loaded"},
                               {kCheck, "start load " + text(learn + "/Stage2/ccd0.json")},
                               {kCheck, "file is alerady loaded"},
                               {"loadData4LearnStageThree", "success"}}));

  // The copy works on the same data set as the original. The last check shows it: after the copy
  // has loaded index 1, the original's stage-one stamp names ccd1.json.
  PCBOfflineData2 copy(loader);
  PCBOfflineDataRef zero = copy.getOfflineData4LearnStageTwo(0);
  PCBOfflineDataRef one = copy.getOfflineData4LearnStageTwo(1);
  EXPECT_TRUE(zero.valid());
  EXPECT_TRUE(one.valid());
  EXPECT_EQ(zero.info.ccdIndex, 0);
  EXPECT_EQ(one.info.ccdIndex, 1);
  EXPECT_EQ(zero.data, one.data);
  EXPECT_EQ(loader.impl->data.stage1Result.stamp.path, text(learn + "/Stage1/ccd1.json"));
}

TEST_F(PurposesTest, ReferencesOutliveTheirLoaderAsInvalid) {
  // Starts empty and lives outside the block, so that it is still there after the loader inside
  // the block has been destroyed.
  PCBOfflineDataRef ref(OfflineDataInfo{}, PCBOfflineDataRef::None, nullptr);
  {
    PCBOfflineData2 loader(names_.root.c_str(), names_.outer.c_str(), names_.inner.c_str());
    ref = loader.getOfflineData4LearnStageTwo(1);
    ASSERT_TRUE(ref.valid());
  }
  // Destroying the loader makes the reference invalid, but type and info are its own and can still
  // be read.
  EXPECT_FALSE(ref.valid());
  EXPECT_EQ(ref.type, PCBOfflineDataRef::LearnStageTwo);
  EXPECT_EQ(ref.info.ccdIndex, 1);
  EXPECT_EQ(ref.info.rootFolder, names_.root);
}

// Two loaders run five Inspect loads each on their own threads while a third thread copies and
// assigns references to the first data set. This puts the list of live references of that set
// under use from two threads at once.
TEST_F(PurposesTest, TwoDataSetsLoadAtOnceWhileReferencesAreCopiedAndDestroyed) {
  pcbtest::DataSetNames second = names_;
  second.root = work_.folder().file("aoi2");
  pcbtest::writeDataSet(second, {0});
  PCBOfflineData a(names_.root.c_str(), names_.outer.c_str(), names_.inner.c_str());
  PCBOfflineData b(second.root.c_str(), second.outer.c_str(), second.inner.c_str());
  PCBOfflineDataRef keepA = a.getOfflineData4Inspect(0);
  // Atomic because both loading threads count into it.
  std::atomic<int> failures{0};
  auto run = [&](PCBOfflineData& loader) {
    for (int i = 0; i < 5; ++i) {
      PCBOfflineDataRef ref = loader.getOfflineData4Inspect(0);
      if (!ref.valid()) ++failures;
    }
  };
  // std::thread copies its arguments, so std::ref is needed to hand over the loader itself.
  std::thread ta(run, std::ref(a));
  std::thread tb(run, std::ref(b));
  std::thread copier([&] {
    for (int i = 0; i < 50; ++i) {
      PCBOfflineDataRef copy(keepA);
      PCBOfflineDataRef other(OfflineDataInfo{}, PCBOfflineDataRef::None, nullptr);
      other = copy;
    }
  });
  ta.join();
  tb.join();
  copier.join();
  EXPECT_EQ(failures, 0);
  // Each data set lists its live references. After the joins only keepA is left for the first set
  // and none for the second; a higher number would mean that a destroyed copy was not taken off
  // the list.
  EXPECT_EQ(a.impl->data.refs.size(), 1u);
  EXPECT_TRUE(b.impl->data.refs.empty());
}

}  // namespace
