#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "reference/ReferenceFiles.h"
#include "reference/ReferenceSetAhead.h"
#include "reference/ReferenceSetLoader.h"
#include "support/BackgroundLoop.h"
#include "support/SystemFiles.h"
#include "support/TempFolder.h"
#include "support/VersionedFiles.h"
#include "testing/ByteRecordWriter.h"

namespace pcb {
namespace {

constexpr int kWindowFiles = static_cast<int>(datafiles::kWindowFileCount);
// The key files before the window files in a set's change key: hierarchy,
// panel information, version.
constexpr std::size_t kKeysBeforeWindows = 3;
constexpr std::uint32_t kIdsPerFile = 1000000;

// Version `version` of window file `file`: one to three windows whose ids
// tell the file and the version.
std::vector<ReferenceWindow> windowsOf(int file, int version) {
  std::vector<ReferenceWindow> windows(1 + version % 3);
  for (std::size_t k = 0; k < windows.size(); ++k) {
    windows[k].id = static_cast<std::uint32_t>(file) * kIdsPerFile +
                    static_cast<std::uint32_t>(version) * 10 + static_cast<std::uint32_t>(k);
  }
  return windows;
}

// Replaces one window file after the other by rename, each with a new
// version.
void writeVersion(pcbtest::VersionedFiles* files, int file, int version) {
  files->replace(referencefiles::windowFileName(file), version, version,
                 [file, version](const std::string& path) {
                   writeByteRecordImage(path, windowFileStream(windowsOf(file, version)));
                 });
}

// The identity part of every key of a set's change key
// ("size@seconds.nanoseconds#device:inode;" each), in key order.
std::vector<std::string> identitiesOf(const std::string& fileKey) {
  std::vector<std::string> identities;
  std::size_t start = 0;
  for (std::size_t end = fileKey.find(';'); end != std::string::npos;
       start = end + 1, end = fileKey.find(';', start)) {
    const std::size_t hash = fileKey.rfind('#', end);
    identities.push_back(fileKey.substr(hash + 1, end - hash - 1));
  }
  return identities;
}

// The window files are replaced while sets are decoded ahead and loaded: a
// set loaded holds, for every window file, exactly the windows of the
// version its change key names, whether the load took the decode ahead or
// decoded again.
TEST(ReferenceSetAheadConcurrencyTest, ALoadedSetHoldsTheWindowsOfTheFilesItsKeyNames) {
  if (pcbtest::runsUnderWine()) {
    GTEST_SKIP() << "Wine refuses a rename over an open file whatever its sharing";
  }
  pcbtest::ScopedWorkingFolder work;
  const std::string folder = work.folder().file("ref");
  writeReferenceFolder(folder);
  pcbtest::VersionedFiles writer(folder);
  for (int file = 0; file < kWindowFiles; ++file) writeVersion(&writer, file, 0);
  const pcbtest::BackgroundLoop station([&](int version) {
    writeVersion(&writer, version % kWindowFiles, version);
    // Quiet spells long enough for whole loads between the changes.
    if (version % kWindowFiles == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  const cv::Mat panel(8, 8, CV_8UC1, cv::Scalar(0));
  int loaded = 0;
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ReferenceSetAhead ahead;
    ahead.start(folder, LoadStamp());
    // The steps before the records' (targets, panel images) take a while,
    // in which files may change after the decode ahead read them.
    std::this_thread::sleep_for(std::chrono::microseconds(400 * (round % 6)));
    ReferenceGeometry geometry;
    if (!loadReferenceData(folder, &geometry, panel, &ahead)) continue;
    ++loaded;
    const std::vector<std::string> identities = identitiesOf(geometry.stamp.fileKey);
    ASSERT_EQ(identities.size(), kKeysBeforeWindows + kWindowFiles);
    std::vector<std::uint32_t> expected;
    for (int file = 0; file < kWindowFiles; ++file) {
      const int version = writer.valueOf(identities[kKeysBeforeWindows + file]);
      ASSERT_GE(version, 0) << "window file " << file;
      for (const ReferenceWindow& window : windowsOf(file, version)) expected.push_back(window.id);
    }
    std::vector<std::uint32_t> got;
    for (const WindowGeometry& window : geometry.windows) got.push_back(window.id);
    EXPECT_EQ(expected, got);
  }
  EXPECT_GT(loaded, 0);
}

}  // namespace
}  // namespace pcb
