#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "common/LoadLimits.h"
#include "geometry/GeometryBudget.h"
#include "geometry/ReferenceConversion.h"
#include "platform/ParallelLoop.h"
#include "reference/DrillLayout.h"
#include "reference/ReferenceFiles.h"
#include "reference/ReferenceSetLoader.h"
#include "reference/WindowsConvertedAhead.h"
#include "scribbet/Scribbet.h"
#include "support/ScopedLoadLimits.h"
#include "support/TempFolder.h"
#include "testing/ByteRecordWriter.h"

namespace pcb {
namespace {

constexpr int kWindowsPerFile = 1500;

// A window on a short line; with `stray`, one of its control points lies far
// from the line, which the conversion reports on standard output.
ReferenceWindow lineWindow(std::uint32_t id, bool stray) {
  ReferenceWindow window;
  window.id = id;
  window.roi = {static_cast<float>(id % 40), static_cast<float>(id % 30), 8, 8};
  WindowPart part;
  part.contour = {{0, 1}, {6, 1}, {6, 3}, {2, 5}};
  part.controlPoints = {{0, 1}, {6, 3}};
  if (stray) part.controlPoints.push_back({900, 900});
  // A closing point, which the loader drops before converting.
  part.controlPoints.push_back({0, 1});
  window.parts.push_back(part);
  return window;
}

// Every file's windows, ids counting on across the files; the first window
// of each file has a stray control point.
std::array<std::vector<ReferenceWindow>, windowlayout::kFileCount> windowFiles(std::uint32_t base) {
  std::array<std::vector<ReferenceWindow>, windowlayout::kFileCount> files;
  std::uint32_t id = base;
  for (auto& file : files) {
    for (int i = 0; i < kWindowsPerFile; ++i, ++id) file.push_back(lineWindow(id, i == 0));
  }
  return files;
}

cv::Mat greyPanel() {
  cv::Mat image = cv::Mat::zeros(64, 64, CV_8UC1);
  for (int row : {1, 3, 9}) image.row(row).setTo(255);
  return image;
}

cv::Mat colourPanel() {
  cv::Mat colour;
  cv::cvtColor(greyPanel(), colour, cv::COLOR_GRAY2BGR);
  return colour;
}

// What one load gave, all of it that a caller or a reader of the log or of
// standard output can see.
struct Outcome {
  bool loaded = false;
  std::string raised;
  std::vector<pcbtest::LogLine> lines;
  std::string standardOutput;
  std::vector<std::uint32_t> ids;
  std::vector<std::int32_t> labels;
  std::vector<std::size_t> positions;

  bool operator==(const Outcome& other) const {
    return loaded == other.loaded && raised == other.raised && lines == other.lines &&
           standardOutput == other.standardOutput && ids == other.ids && labels == other.labels &&
           positions == other.positions;
  }
};

// The conversion's lines in order: the windows convert in parallel, so the
// order of their lines was never the windows' (one thread alone writes them
// in that order).
std::string inWindowOrder(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos;
       begin = end + 1, end = text.find('\n', begin)) {
    lines.push_back(text.substr(begin, end + 1 - begin));
  }
  std::sort(lines.begin(), lines.end());
  std::string sorted;
  for (const std::string& line : lines) sorted += line;
  return sorted + text.substr(begin);
}

Outcome loadOnce(pcbtest::ScopedWorkingFolder& work, const std::string& folder,
                 const cv::Mat& panelImage) {
  Outcome outcome;
  ReferenceGeometry geometry;
  testing::internal::CaptureStdout();
  try {
    outcome.loaded = loadReferenceData(folder, &geometry, panelImage);
  } catch (const cv::Exception& error) {
    outcome.raised = error.what();
  }
  outcome.standardOutput = inWindowOrder(testing::internal::GetCapturedStdout());
  outcome.lines = work.newLogLines();
  for (const WindowGeometry& window : geometry.windows) {
    outcome.ids.push_back(window.id);
    for (const ContourLine& line : window.lines.lines) {
      outcome.labels.push_back(line.label);
      outcome.positions.push_back(line.positions.size());
    }
  }
  return outcome;
}

// The load with one thread, where nothing runs ahead: the order of the steps
// one after the other.
Outcome loadInOrder(pcbtest::ScopedWorkingFolder& work, const std::string& folder,
                    const cv::Mat& panelImage) {
  const int before = loopThreads();
  setLoopThreads(1);
  Outcome outcome = loadOnce(work, folder, panelImage);
  setLoopThreads(before);
  return outcome;
}

bool logged(const Outcome& outcome, const std::string& start) {
  return std::any_of(outcome.lines.begin(), outcome.lines.end(), [&](const pcbtest::LogLine& line) {
    return line.message.rfind(start, 0) == 0;
  });
}

// The line the conversion writes for the stray point of the window `id`.
std::string strayLine(std::uint32_t id) {
  return "\xBF\xD8\xD6\xC6\xB5\xE3\xB2\xBB\xD4\xDA\xC2\xD6\xC0\xAA\xC9\xCF win_id = " +
         std::to_string(id) + "\n";
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

void damage(const std::string& path) { writeByteRecordImage(path, Bytes{1, 2, 3}); }

// The whole geometry the set's windows ask for, as the loader counts it.
double setBytes(const ReferenceFolderContent& content, cv::Size panelSize) {
  ReferenceData record;
  record.scale = content.panel.scale;
  for (int f = 0; f < windowlayout::kFileCount; ++f) {
    record.windowFileCounts[f] = content.windowFiles[f].size();
    record.windows.insert(record.windows.end(), content.windowFiles[f].begin(),
                          content.windowFiles[f].end());
  }
  removeClosingControlPoints(&record);
  return estimateGeometryBytes(record, panelSize);
}

// Whatever fails first in the order of the steps one after the other is what
// the load logs, raises and writes, also while windows of the files decoded
// first convert ahead: an earlier step's failure shows nothing of the
// conversion (none of its standard-output lines, no label error).
TEST(WindowsConvertedAheadTest, TheFirstFailureInTheStepsOrderWinsOverWhatConvertedAhead) {
  pcbtest::ScopedWorkingFolder work;
  struct Case {
    const char* name;
    const char* expectedStart;  // of a line that must be logged; empty for none
    bool colour;                // the labels fail on a panel of three channels
    bool versionRefused = false;
    int damagedWindowFile = -1;
    bool drillsDamaged = false;
    float scale = 1.0f;
    double budgetShare = 0.0;  // of the whole set's bytes; 0 keeps the limit
  };
  const Case cases[] = {
      {"nothing damaged", "load success", false},
      {"the labels fail", "", true},
      {"the version", "reference version", false, true},
      {"the version, labels failing", "reference version", true, true},
      {"the last window file", "error: cannot decode the window files", false, false, 5},
      {"the last window file, labels failing", "error: cannot decode the window files", true, false,
       5},
      {"the first window file", "error: cannot decode the window files", false, false, 0},
      {"the drills", "error: cannot decode", false, false, -1, true},
      {"the drills, labels failing", "error: cannot decode", true, false, -1, true},
      {"a negative scale", "convert failed", false, false, -1, false, -1.0f},
      {"the budget", "error: ", false, false, -1, false, 1.0f, 0.6},
      {"the budget, labels failing", "error: ", true, false, -1, false, 1.0f, 0.6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pcbtest::TempFolder folder;
    ReferenceFolderContent content;
    if (c.versionRefused) content.version = {3, 18, 0};
    content.panel.scale = c.scale;
    content.windowFiles = windowFiles(10);
    writeReferenceFolder(folder.path(), content);
    if (c.damagedWindowFile >= 0) {
      damage(folder.file(referencefiles::windowFileName(c.damagedWindowFile)));
    }
    if (c.drillsDamaged) damage(folder.file(drilllayout::kFile));
    const cv::Mat panelImage = c.colour ? colourPanel() : greyPanel();
    LoadLimits limits = loadLimits();
    if (c.budgetShare > 0.0) {
      limits.maxGeometryBytes =
          static_cast<std::uint64_t>(c.budgetShare * setBytes(content, panelImage.size()));
    }
    const pcbtest::ScopedLoadLimits scopedLimits(limits);

    const Outcome inOrder = loadInOrder(work, folder.path(), panelImage);
    if (c.expectedStart[0] != '\0') {
      EXPECT_TRUE(logged(inOrder, c.expectedStart));
    }
    const bool succeeds = std::string(c.expectedStart) == "load success";
    if (succeeds) {
      EXPECT_TRUE(inOrder.loaded);
      for (int f = 0; f < windowlayout::kFileCount; ++f) {
        EXPECT_EQ(1u, occurrences(inOrder.standardOutput, strayLine(10 + f * kWindowsPerFile)));
      }
    } else if (c.colour && !logged(inOrder, "error") && !logged(inOrder, "reference version")) {
      EXPECT_FALSE(inOrder.raised.empty()) << "the labels raise";
    } else {
      EXPECT_FALSE(inOrder.loaded);
      EXPECT_TRUE(inOrder.raised.empty()) << inOrder.raised;
      EXPECT_EQ("", inOrder.standardOutput) << "nothing of the conversion is written";
    }
    for (int run = 0; run < 3; ++run) {
      const Outcome overlapped = loadOnce(work, folder.path(), panelImage);
      EXPECT_TRUE(overlapped == inOrder)
          << "run " << run << ": loaded " << overlapped.loaded << " raised '" << overlapped.raised
          << "', " << overlapped.lines.size() << " log lines against " << inOrder.lines.size()
          << ", standard output '" << overlapped.standardOutput << "' against '"
          << inOrder.standardOutput << "'";
    }
  }
}

// Rewrites the first window file once the first decode has finished: the
// load decodes again, and keeps only what the second decode gave.
class WindowFileRewriter {
 public:
  WindowFileRewriter(std::string path, std::vector<ReferenceWindow> windows)
      : path_(std::move(path)), windows_(std::move(windows)) {
    id_ = Scribbet::addSink([this](const std::string& tag, const std::string& message) {
      if (tag != "loadReferenceData" || message.rfind("parse refData success", 0) != 0) return;
      if (done_) return;
      done_ = true;
      writeByteRecordImage(path_, windowFileStream(windows_));
    });
  }
  ~WindowFileRewriter() { Scribbet::removeSink(id_); }

 private:
  std::string path_;
  std::vector<ReferenceWindow> windows_;
  bool done_ = false;
  int id_ = 0;
};

TEST(WindowsConvertedAheadTest, ASetChangedDuringTheDecodeGivesTheSecondDecodesWindowsOnly) {
  pcbtest::ScopedWorkingFolder work;
  pcbtest::TempFolder folder;
  ReferenceFolderContent content;
  content.windowFiles = windowFiles(10);
  writeReferenceFolder(folder.path(), content);
  // The second decode's first file: other ids, another stray window.
  std::vector<ReferenceWindow> second;
  for (int i = 0; i < kWindowsPerFile; ++i) {
    second.push_back(lineWindow(static_cast<std::uint32_t>(50000 + i), i == 7));
  }
  const std::string windowFile = folder.file(referencefiles::windowFileName(0));
  Outcome outcome;
  {
    const WindowFileRewriter rewriter(windowFile, second);
    outcome = loadOnce(work, folder.path(), greyPanel());
  }
  ASSERT_TRUE(outcome.loaded);
  EXPECT_TRUE(logged(outcome, "warning: file " + pcbtest::pathTextOf(windowFile) +
                                  " changed while the set was loaded, decoding again"));
  ASSERT_EQ(static_cast<std::size_t>(windowlayout::kFileCount * kWindowsPerFile),
            outcome.ids.size());
  for (int i = 0; i < kWindowsPerFile; ++i) {
    ASSERT_EQ(static_cast<std::uint32_t>(50000 + i), outcome.ids[i]) << "window " << i;
  }
  EXPECT_EQ(0u, occurrences(outcome.standardOutput, strayLine(10)))
      << "the first decode's window was not to be converted";
  EXPECT_EQ(1u, occurrences(outcome.standardOutput, strayLine(50007)));
  for (int f = 1; f < windowlayout::kFileCount; ++f) {
    EXPECT_EQ(1u, occurrences(outcome.standardOutput, strayLine(10 + f * kWindowsPerFile)));
  }
  // The same set loaded with nothing ahead.
  const Outcome inOrder = loadInOrder(work, folder.path(), greyPanel());
  EXPECT_EQ(inOrder.ids, outcome.ids);
  EXPECT_EQ(inOrder.labels, outcome.labels);
  EXPECT_EQ(inOrder.positions, outcome.positions);
}

// Driven as a decode drives it: a file converted ahead, its lines kept
// until the derivation takes it, gives the derivation's own geometry and
// lines; a decode that starts again forgets it.
TEST(WindowsConvertedAheadTest, AFileConvertedAheadGivesWhatTheDerivationGives) {
  pcbtest::ScopedWorkingFolder work;
  const auto files = windowFiles(10);
  ReferenceData record;
  record.scale = 1.0f;
  for (int f = 0; f < windowlayout::kFileCount; ++f) {
    record.windowFileCounts[f] = files[f].size();
    record.windows.insert(record.windows.end(), files[f].begin(), files[f].end());
  }
  const cv::Mat panelImage = greyPanel();
  for (bool again : {false, true}) {
    SCOPED_TRACE(again ? "a decode started again" : "one decode");
    ReferenceData decoded = record;
    WindowsConvertedAhead ahead(panelImage, 8, 1e12);
    ahead.decodeStarts();
    ahead.panelInfoDecoded(1.0f);
    std::vector<ReferenceWindow> second(decoded.windows.begin() + kWindowsPerFile,
                                        decoded.windows.begin() + 2 * kWindowsPerFile);
    testing::internal::CaptureStdout();
    ahead.windowFileDecoded(1, &second);
    EXPECT_EQ("", testing::internal::GetCapturedStdout()) << "kept until the derivation";
    EXPECT_TRUE(ahead.closingPointsRemoved(1));
    EXPECT_FALSE(ahead.closingPointsRemoved(0));
    if (again) {
      ahead.decodeStarts();
      EXPECT_FALSE(ahead.closingPointsRemoved(1));
    } else {
      std::copy(second.begin(), second.end(), decoded.windows.begin() + kWindowsPerFile);
    }
    ReferenceData apart = record;
    removeClosingControlPoints(&apart);
    // What the loader removes after the decode: the files not converted ahead.
    for (int f = 0; f < windowlayout::kFileCount; ++f) {
      if (ahead.closingPointsRemoved(f)) continue;
      for (int i = 0; i < kWindowsPerFile; ++i) {
        removeClosingControlPoints(&decoded.windows[f * kWindowsPerFile + i]);
      }
    }
    ReferenceGeometry expected;
    testing::internal::CaptureStdout();
    deriveReferenceGeometry(apart, panelImage, &expected);
    const std::string expectedOutput = testing::internal::GetCapturedStdout();
    ReferenceGeometry derived;
    testing::internal::CaptureStdout();
    deriveReferenceGeometry(decoded, panelImage, &derived, ahead.windows());
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(expectedOutput.size(), output.size());
    for (int f = 0; f < windowlayout::kFileCount; ++f) {
      EXPECT_EQ(1u, occurrences(output, strayLine(10 + f * kWindowsPerFile)));
    }
    ASSERT_EQ(expected.windows.size(), derived.windows.size());
    for (std::size_t i = 0; i < expected.windows.size(); ++i) {
      const ContourLine& want = expected.windows[i].lines.lines[0];
      const ContourLine& got = derived.windows[i].lines.lines[0];
      ASSERT_EQ(expected.windows[i].id, derived.windows[i].id) << "window " << i;
      EXPECT_EQ(want.label, got.label) << "window " << i;
      EXPECT_EQ(want.positions.size(), got.positions.size()) << "window " << i;
      EXPECT_EQ(want.points.size(), got.points.size()) << "window " << i;
    }
  }
}

}  // namespace
}  // namespace pcb
