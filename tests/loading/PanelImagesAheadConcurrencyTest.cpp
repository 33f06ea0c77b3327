/*
 * Loads the two panel images 150 times while a background loop keeps renaming new versions over
 * them. The identity inside each loaded stamp's file key leads back, through the writer's record,
 * to the grey value written into that very file, and the loaded pixels must show that value.
 * Pixels of one version under the stamp of another would fail the comparison.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <string>

#include "loading/PanelImagesAhead.h"
#include "loading/PerFileLoaders.h"
#include "support/BackgroundLoop.h"
#include "support/SystemFiles.h"
#include "support/TempFolder.h"
#include "support/VersionedFiles.h"

namespace pcb {
namespace {

namespace fs = std::filesystem;

// Who the file a change key names is ("size@seconds.nanoseconds#device:inode;").
std::string identityOfKey(const std::string& fileKey) {
  const std::size_t hash = fileKey.rfind('#');
  return fileKey.substr(hash + 1, fileKey.size() - hash - 2);
}

// Replaces the two panel images by rename, again and again, with images of
// one grey value each, alternating 10 and 200.
class StationWriter {
 public:
  explicit StationWriter(std::string folder) : files_(std::move(folder)) {}

  void writeVersion(int version) {
    const int value = version % 2 == 0 ? 10 : 200;
    for (const char* name : {"panel_image.png", "panel_critical_image.png"}) {
      files_.replace(name, version, value, [value](const std::string& path) {
        ASSERT_TRUE(cv::imwrite(path, cv::Mat(24, 32, CV_8UC1, cv::Scalar(value))));
      });
    }
  }

  // The grey value of the version with this inode; -1 when unknown.
  int valueOf(const std::string& inode) { return files_.valueOf(inode); }

 private:
  pcbtest::VersionedFiles files_;
};

bool everyPixelIs(const cv::Mat& image, int value) {
  return !image.empty() && cv::countNonZero(image != value) == 0;
}

TEST(PanelImagesAheadConcurrencyTest, AnImageTakenFromAheadIsAlwaysTheOneOfTheFileItsStampNames) {
  if (pcbtest::runsUnderWine()) {
    GTEST_SKIP() << "Wine refuses a rename over an open file whatever its sharing";
  }
  pcbtest::ScopedWorkingFolder work;
  const std::string folder = work.folder().file("ref");
  fs::create_directories(folder);
  StationWriter writer(folder);
  // Written before the loop starts, so both files exist from the first round on.
  writer.writeVersion(0);
  const pcbtest::BackgroundLoop station([&](int version) { writer.writeVersion(version); });
  int loaded = 0;
  for (int round = 0; round < 150; ++round) {
    ReferenceSet set;
    PanelImagesAhead ahead(folder, set);
    loadPanelImage(folder, &set, ahead.panelImage());
    loadPanelCriticalImage(folder, &set, ahead.criticalImage());
    if (set.panelImage.stamp.loaded) {
      const int value = writer.valueOf(identityOfKey(set.panelImage.stamp.fileKey));
      // The panel image arrives as a mask, so 200 is expected as 255 and 10 as 0; the critical
      // image below keeps its grey value.
      EXPECT_TRUE(everyPixelIs(set.panelImage.value, value > 128 ? 255 : 0)) << round;
      ++loaded;
    }
    if (set.panelCriticalImage.stamp.loaded) {
      const int value = writer.valueOf(identityOfKey(set.panelCriticalImage.stamp.fileKey));
      EXPECT_TRUE(everyPixelIs(set.panelCriticalImage.value, value)) << round;
    }
  }
  // Rounds without a loaded panel image check no mask, so at least one must have loaded for the
  // test to mean anything.
  EXPECT_GT(loaded, 0);
}

}  // namespace
}  // namespace pcb
