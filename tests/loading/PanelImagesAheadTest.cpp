/*
 * Holds loading with images decoded ahead against plain loading, which serves as the reference:
 * log lines, pixels and stamps must agree. PanelImagesAhead is built from the folder and the set
 * as it stands before the steps, then hands its two images to the same load steps that otherwise
 * get null. The last tests use ImageAhead directly to pin down when a decoded image may be taken:
 * for the same path and change key, once, and not at all when the stamp already shows the file
 * loaded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "loading/ImageAhead.h"
#include "loading/ImageReaders.h"
#include "loading/PanelImagesAhead.h"
#include "loading/PerFileLoaders.h"
#include "platform/FileStatus.h"
#include "platform/WriteTime.h"
#include "support/TempFolder.h"

namespace pcb {
namespace {

namespace fs = std::filesystem;

// Column c holds 4 * c + shift modulo 256, so images with different shifts used here differ in
// every column even when their sizes agree. With shift 130, column 31 holds 254 and column 32
// wraps from 258 to 2.
cv::Mat ramp(int rows, int shift) {
  cv::Mat image(rows, 64, CV_8UC1);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < 64; ++c)
      image.at<std::uint8_t>(r, c) = static_cast<std::uint8_t>(4 * c + shift);
  }
  return image;
}

// Size and type are compared first because OpenCV throws when it compares matrices of different
// sizes. Two empty images of one type count as equal, which the rounds with a missing or
// undecodable file rely on.
bool samePixels(const cv::Mat& a, const cv::Mat& b) {
  if (a.size() != b.size() || a.type() != b.type()) return false;
  return a.empty() || cv::countNonZero(a != b) == 0;
}

// What the two steps left in a set: values and stamps.
void expectSameSteps(const ReferenceSet& expected, const ReferenceSet& got) {
  EXPECT_TRUE(samePixels(expected.panelImage.value, got.panelImage.value));
  EXPECT_TRUE(samePixels(expected.panelCriticalImage.value, got.panelCriticalImage.value));
  for (const auto& [a, b] :
       {std::make_pair(&expected.panelImage.stamp, &got.panelImage.stamp),
        std::make_pair(&expected.panelCriticalImage.stamp, &got.panelCriticalImage.stamp)}) {
    EXPECT_EQ(a->loaded, b->loaded);
    EXPECT_EQ(a->path, b->path);
    EXPECT_EQ(a->writeTime, b->writeTime);
    EXPECT_EQ(a->fileKey, b->fileKey);
  }
}

class PanelImagesAheadTest : public testing::Test {
  // Public for the change tables, whose lambdas take the fixture.
 public:
  std::string file(const char* name) const { return folder_ + "/" + name; }
  std::string panelFile() const { return file("panel_image.png"); }
  std::string criticalFile() const { return file("panel_critical_image.png"); }

  void writeImage(const std::string& path, const cv::Mat& image) {
    fs::create_directories(folder_);
    ASSERT_TRUE(cv::imwrite(path, image));
  }

  // Writes `image` beside `path` and renames it over `path`: a new file
  // under the old name, given the old write time.
  void replaceByRename(const std::string& path, const cv::Mat& image) {
    // The old time is put on the new file before the rename, so the name never shows a newer time
    // and only the identity of the file gives the change away. The temporary name ends in .png
    // because cv::imwrite picks the format by the extension.
    const fs::file_time_type oldTime = fs::last_write_time(path);
    writeImage(path + ".new.png", image);
    fs::last_write_time(path + ".new.png", oldTime);
    fs::rename(path + ".new.png", path);
  }

  // Both image steps on `set`, as a reference purpose runs them.
  std::vector<pcbtest::LogLine> runSteps(ReferenceSet* set, PanelImagesAhead* ahead) {
    // A null `ahead` gives the plain load. The returned lines are those logged since the last call
    // of newLogLines, so anything logged between that call and the steps is included.
    loadPanelImage(folder_, set, ahead == nullptr ? nullptr : ahead->panelImage());
    loadPanelCriticalImage(folder_, set, ahead == nullptr ? nullptr : ahead->criticalImage());
    return work_.newLogLines();
  }

  pcbtest::ScopedWorkingFolder work_;
  // Declared after work_, since its initializer calls it and members are initialized in order of
  // declaration.
  const std::string folder_ = work_.folder().file("ref");
};

TEST_F(PanelImagesAheadTest, StepsLogAndLoadAlikeWithAndWithoutDecodingAhead) {
  const struct {
    const char* change;
    std::function<void(PanelImagesAheadTest*)> apply;
  } rounds[] = {
      {"first load",
       [](PanelImagesAheadTest* t) {
         t->writeImage(t->panelFile(), ramp(40, 0));
         t->writeImage(t->criticalFile(), ramp(30, 1));
       }},
      {"nothing changed", [](PanelImagesAheadTest*) {}},
      {"panel rewritten",
       [](PanelImagesAheadTest* t) {
         // The shift from 0 to 2 also shows in the mask: column 32 goes from 128, which stays
         // black, to 130, which turns white.
         t->writeImage(t->panelFile(), ramp(40, 2));
         pcbtest::shiftWriteTime(t->panelFile(), 2);
       }},
      {"critical replaced by rename at its old write time",
       [](PanelImagesAheadTest* t) { t->replaceByRename(t->criticalFile(), ramp(30, 3)); }},
      {"critical undecodable",
       [](PanelImagesAheadTest* t) { pcbtest::writeTextFile(t->criticalFile(), "not a png"); }},
      {"panel missing", [](PanelImagesAheadTest* t) { fs::remove(t->panelFile()); }},
      {"panel a folder", [](PanelImagesAheadTest* t) { fs::create_directories(t->panelFile()); }},
      {"both restored",
       [](PanelImagesAheadTest* t) {
         // The previous round left a folder under this name, which must go before an image can be
         // written there.
         fs::remove(t->panelFile());
         t->writeImage(t->panelFile(), ramp(40, 4));
         t->writeImage(t->criticalFile(), ramp(30, 5));
       }},
  };
  // Both sets live through all rounds, so each round starts from the stamps and values the earlier
  // ones left; the order of the table matters.
  ReferenceSet alone;
  ReferenceSet withAhead;
  for (const auto& round : rounds) {
    SCOPED_TRACE(round.change);
    round.apply(this);
    const std::vector<pcbtest::LogLine> expected = runSteps(&alone, nullptr);
    // Built after the plain run has collected its lines, so a line logged by decoding ahead would
    // show up as a difference in the next comparison.
    PanelImagesAhead ahead(folder_, withAhead);
    EXPECT_EQ(expected, runSteps(&withAhead, &ahead));
    expectSameSteps(alone, withAhead);
  }
}

TEST_F(PanelImagesAheadTest, AFileReplacedBetweenTheDecodeAndItsStepIsDecodedAgain) {
  const struct {
    const char* change;
    std::function<void(PanelImagesAheadTest*, const std::string&, const cv::Mat&)> apply;
  } changes[] = {
      {"rewritten in place", [](PanelImagesAheadTest* t, const std::string& path,
                                const cv::Mat& image) { t->writeImage(path, image); }},
      {"replaced by rename at the old write time",
       [](PanelImagesAheadTest* t, const std::string& path, const cv::Mat& image) {
         t->replaceByRename(path, image);
       }},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.change);
    writeImage(panelFile(), ramp(40, 0));
    writeImage(criticalFile(), ramp(30, 1));
    work_.newLogLines();
    ReferenceSet set;
    PanelImagesAhead ahead(folder_, set);
    // Without the wait the decode could start after the files are changed, and the test would pass
    // without an outdated image ever being on offer.
    ahead.wait();
    // Shift 130 nearly inverts the mask of shift 0: columns 0 to 31 turn from black to white and
    // columns 33 to 63 from white to black. An outdated mask cannot pass for the new one.
    const cv::Mat newPanel = ramp(40, 130);
    const cv::Mat newCritical = ramp(30, 7);
    change.apply(this, panelFile(), newPanel);
    change.apply(this, criticalFile(), newCritical);
    const std::vector<pcbtest::LogLine> lines = runSteps(&set, &ahead);

    ReferenceSet fresh;
    // An empty set loaded without decoding ahead gives the expected lines and stamps for the
    // changed files.
    EXPECT_EQ(runSteps(&fresh, nullptr), lines);
    expectSameSteps(fresh, set);
    cv::Mat newMask;
    // Decoding the file directly checks the pixels without going through the load steps, which
    // both sets share.
    ASSERT_TRUE(decodeMaskImageFile(pcbtest::pathTextOf(panelFile()).c_str(), &newMask).ok());
    EXPECT_TRUE(samePixels(newMask, set.panelImage.value));
    EXPECT_TRUE(samePixels(newCritical, set.panelCriticalImage.value));
  }
}

TEST_F(PanelImagesAheadTest, TheDecodedImageGoesOnlyToAStepOfTheSameFileAndKeyOnce) {
  writeImage(panelFile(), ramp(40, 0));
  const std::string text = pcbtest::pathTextOf(panelFile());
  platform::FileStatus status;
  ASSERT_TRUE(platform::queryFileStatus(text.c_str(), &status));
  const std::string key = platform::changeKeyOf(status);
  cv::Mat expected;
  ASSERT_TRUE(decodeGrayscaleImageFile(text.c_str(), &expected).ok());

  ImageAhead ahead;
  ahead.start(text, decodeGrayscaleImageFile, LoadStamp());
  cv::Mat image;
  // A refused request must neither touch the caller's image nor use up the decoded one: after a
  // wrong key and a wrong path, the matching request still succeeds.
  EXPECT_FALSE(ahead.takeInto(text.c_str(), key + "x", &image));
  EXPECT_FALSE(ahead.takeInto(pcbtest::pathTextOf(criticalFile()).c_str(), key, &image));
  EXPECT_TRUE(image.empty());
  ASSERT_TRUE(ahead.takeInto(text.c_str(), key, &image));
  EXPECT_TRUE(samePixels(expected, image));
  EXPECT_FALSE(ahead.takeInto(text.c_str(), key, &image));
}

TEST_F(PanelImagesAheadTest, NothingIsDecodedForAFileItsStampShowsLoaded) {
  writeImage(panelFile(), ramp(40, 0));
  const std::string text = pcbtest::pathTextOf(panelFile());
  platform::FileStatus status;
  ASSERT_TRUE(platform::queryFileStatus(text.c_str(), &status));
  // Path, write time and key are all filled in as a finished load of this very file would leave
  // them.
  LoadStamp loaded;
  loaded.loaded = true;
  loaded.path = text;
  loaded.writeTime = platform::formatWriteTime(status.modifiedSeconds);
  loaded.fileKey = platform::changeKeyOf(status);
  ImageAhead ahead;
  ahead.start(text, decodeGrayscaleImageFile, loaded);
  cv::Mat image;
  // Path and key match here, so the refusal can only mean that no decoded image is waiting.
  EXPECT_FALSE(ahead.takeInto(text.c_str(), loaded.fileKey, &image));
}

}  // namespace
}  // namespace pcb
