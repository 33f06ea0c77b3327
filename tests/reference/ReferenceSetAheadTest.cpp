/*
 * Checks that decoding a reference set ahead of its load changes nothing about the load's outcome.
 * The fixture writes a set, optionally decodes it ahead, changes the files and then loads, so one
 * case can be run with and without the decode ahead and both the log lines and the loaded set
 * compared. The last test calls `takeFrom` directly to see when a decode is handed over and when
 * it is refused. The order of `start`, `wait` and the file change decides which version of the
 * files the decode has read.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "reference/ReferenceFiles.h"
#include "reference/ReferenceSetAhead.h"
#include "reference/ReferenceSetLoader.h"
#include "reference/SetManifest.h"
#include "support/TempFolder.h"
#include "testing/ByteRecordWriter.h"

namespace pcb {
namespace {

using pcbtest::LogLine;

// A set has six window files, so two windows in each give the 12 expected below and three give 18.
ReferenceFolderContent contentWith(std::size_t windowsPerFile) {
  ReferenceFolderContent content;
  for (auto& windows : content.windowFiles) windows.resize(windowsPerFile);
  return content;
}

// The manifest describes the files as they are at this moment, so sealing has to come after the
// last write. A failed assertion only returns from this helper; the calling test runs on.
void seal(const std::string& folder) {
  SetManifest manifest;
  std::string error;
  ASSERT_TRUE(manifestOfFolder(folder, &manifest, &error)) << error;
  pcbtest::writeTextFile(folder + "/" + referencefiles::kManifestFile, manifestDocument(manifest));
}

// What a load left in the geometry that tells one set from another.
struct LoadedSet {
  bool loaded = false;
  std::size_t windows = 0;
  std::string generation;

  bool operator==(const LoadedSet& other) const {
    return loaded == other.loaded && windows == other.windows && generation == other.generation;
  }
};

LoadedSet loadedSetOf(const ReferenceGeometry& geometry) {
  return {geometry.stamp.loaded, geometry.windows.size(), geometry.generation};
}

// One image serves both loads of a case, so the panel cannot be the cause of a difference between
// them.
const cv::Mat& panelImage() {
  static const cv::Mat image(8, 8, CV_8UC1, cv::Scalar(0));
  return image;
}

class ReferenceSetAheadTest : public testing::Test {
 protected:
  std::string folder() const { return work_.folder().file("ref"); }

  // One load of the set `write` leaves in the folder after `change`: with
  // the set decoded ahead before the change, or with no decode ahead.
  LoadedSet load(const std::function<void(const std::string&)>& write,
                 const std::function<void(const std::string&)>& change, bool ahead,
                 std::vector<LogLine>* lines) {
    // Starting from no folder keeps a manifest or window file of the previous run from becoming
    // part of this set.
    std::filesystem::remove_all(folder());
    write(folder());
    ReferenceSetAhead decodeAhead;
    if (ahead) {
      // The default stamp stands for no set loaded yet. Waiting makes sure that the decode has
      // read the files before `change` touches them; otherwise the two would race and the case
      // would vary from run to run.
      decodeAhead.start(folder(), LoadStamp());
      decodeAhead.wait();
    }
    change(folder());
    // Drops the lines logged so far, by the decode ahead among others, so that `lines` holds only
    // those of the load itself.
    work_.newLogLines();
    ReferenceGeometry geometry;
    // The result is not asserted because several cases expect a refusal. The stamp in the geometry
    // tells whether a set was loaded.
    loadReferenceData(folder(), &geometry, panelImage(), ahead ? &decodeAhead : nullptr);
    *lines = work_.newLogLines();
    return loadedSetOf(geometry);
  }

  pcbtest::ScopedWorkingFolder work_;
};

// Whatever happens to the files between the decode ahead and the step, the
// step's lines and the set it loads are those of a load without the decode
// ahead: the decode is taken only when it was whole and the files are still
// the ones it read.
TEST_F(ReferenceSetAheadTest, ALoadTakingTheDecodeAheadLogsAndLoadsWhatALoadWithoutItDoes) {
  using Folder = const std::string&;
  const auto writeTwo = [](Folder f) { writeReferenceFolder(f, contentWith(2)); };
  const auto writeRefused = [](Folder f) {
    ReferenceFolderContent content = contentWith(2);
    content.version = {3, 18, 0};
    writeReferenceFolder(f, content);
  };
  const auto writeSealed = [](Folder f) {
    writeReferenceFolder(f, contentWith(2));
    seal(f);
  };
  const auto nothing = [](Folder) {};
  // Kept outside the case table because a lambda in it captures the name by reference and runs
  // later, in the loop.
  const std::string window4 = referencefiles::windowFileName(4);
  struct Case {
    const char* name;
    std::function<void(Folder)> write;
    std::function<void(Folder)> change;
    std::size_t windows;  // the load's, as a check that the case loads what it means to
  } cases[] = {
      {"nothing changed", writeTwo, nothing, 12},
      {"a sealed set, nothing changed", writeSealed, nothing, 12},
      {"a version the loader refuses", writeRefused, nothing, 0},
      {"the whole set rewritten", writeTwo,
       [](Folder f) { writeReferenceFolder(f, contentWith(3)); }, 18},
      {"the set sealed", writeTwo, [](Folder f) { seal(f); }, 12},
      {"the manifest removed", writeSealed,
       [](Folder f) { std::remove((f + "/" + referencefiles::kManifestFile).c_str()); }, 12},
      {"a window file removed", writeTwo,
       [&](Folder f) { std::remove((f + "/" + window4).c_str()); }, 0},
      {"the version rewritten to one the loader refuses", writeTwo,
       [](Folder f) {
         ReferenceFolderContent content = contentWith(2);
         content.version = {3, 18, 0};
         writeReferenceFolder(f, content);
       },
       0},
  };
  // Every case is loaded without the decode ahead first, and that run is the reference for the
  // second one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<LogLine> withoutAhead, withAhead;
    const LoadedSet expected = load(c.write, c.change, false, &withoutAhead);
    const LoadedSet got = load(c.write, c.change, true, &withAhead);
    // Two loads that fail alike would also compare equal, so the window count is checked against
    // the case's own number.
    EXPECT_EQ(c.windows, expected.windows);
    EXPECT_EQ(expected, got);
    EXPECT_EQ(withoutAhead, withAhead);
  }
}

TEST_F(ReferenceSetAheadTest, TheDecodeIsTakenOnceAndOnlyFromTheFilesItRead) {
  writeReferenceFolder(folder(), contentWith(2));
  const std::vector<std::string> paths = watchedSetPaths(folder());
  // Every attempt gets fresh outputs. A refused one must leave the record without windows, not
  // merely return false.
  const auto take = [&](ReferenceSetAhead* ahead, const SetSnapshot& before) {
    ManifestRead manifest;
    std::map<std::string, FileDigest> digests;
    ReferenceData record;
    SetDecode decode;
    const bool taken = ahead->takeFrom(before, &manifest, &digests, &record, &decode);
    EXPECT_EQ(taken ? 12u : 0u, record.windows.size());
    return taken;
  };
  {
    ReferenceSetAhead ahead;
    ahead.start(folder(), LoadStamp());
    // There is no `wait` before this call, so `takeFrom` has to give the whole result even when
    // the decode is still running.
    EXPECT_TRUE(take(&ahead, snapshotOf(paths)));
    EXPECT_FALSE(take(&ahead, snapshotOf(paths))) << "taken twice";
  }
  {
    ReferenceSetAhead ahead;
    ahead.start(folder(), LoadStamp());
    SetSnapshot other = snapshotOf(paths);
    // A change in the key of a single file, here the last, is enough to refuse the decode.
    other.fileKeys.back() += "x";
    EXPECT_FALSE(take(&ahead, other)) << "from files other than those it read";
  }
  {
    ReferenceSetAhead ahead;
    LoadStamp loaded;
    // A stamp that says a set is loaded makes `start` leave nothing to take, even though the files
    // themselves are unchanged.
    loaded.loaded = true;
    ahead.start(folder(), loaded);
    EXPECT_FALSE(take(&ahead, snapshotOf(paths))) << "a set loaded already is not decoded ahead";
  }
}

}  // namespace
}  // namespace pcb
