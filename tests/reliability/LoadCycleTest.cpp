// Cycles of loads, reloads and facade destruction. Its outcome here is only
// that every load succeeds; its purpose is the sanitizer build, whose leak
// check at exit (ASAN_OPTIONS=detect_leaks=1) reports any allocation a
// cycle leaves behind: decoded records, scratch-allocated geometry, the
// reference registry, the log.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "api/PCBOfflineData.h"
#include "common/ScratchArena.h"
#include "support/DataSetWriter.h"
#include "support/TempFolder.h"

namespace {

TEST(LoadCycleTest, LoadsReloadsAndFacadeDestructionLeaveNothingBehind) {
  pcbtest::ScopedWorkingFolder work;
  pcbtest::DataSetNames names;
  names.root = work.folder().file("aoi");
  pcbtest::writeDataSet(names, {0, 1});
  const std::string panelInfo = names.referenceFolder("Inspect") + "/reference_panel_info.png";
  std::vector<PCBOfflineDataRef> outliving;
  for (int cycle = 0; cycle < 3; ++cycle) {
    SCOPED_TRACE(cycle);
    PCBOfflineData loader(names.root.c_str(), names.outer.c_str(), names.inner.c_str());
    PCBOfflineData2 learner(names.root.c_str(), names.outer.c_str(), names.inner.c_str());
    for (int camera : {0, 1, 0}) {
      EXPECT_TRUE(loader.getOfflineData4Inspect(camera).valid());
      EXPECT_TRUE(loader.getOfflineData4Debug(camera).valid());
      EXPECT_TRUE(loader.getOfflineData4Learn(camera).valid());
      // A touched key file makes the next call decode and convert the set again.
      pcbtest::shiftWriteTime(panelInfo, 1);
    }
    // A failed reload in the middle of a cycle, then a good one.
    std::filesystem::remove(panelInfo);
    EXPECT_FALSE(loader.getOfflineData4Classify(0).valid() &&
                 loader.getOfflineData4Inspect(0).valid());
    pcbtest::writeDataSet(names, {0, 1});
    outliving.push_back(loader.getOfflineData4Inspect(0));
    PCBOfflineData2 copy(learner);
    outliving.push_back(copy.getOfflineData4LearnStageThree(1));
  }
  // Orphaned when their facades went; destroying them touches no freed data set.
  for (const PCBOfflineDataRef& ref : outliving) EXPECT_FALSE(ref.valid());
}

// A regression: an arena other than the process-wide one kept its region
// after it was destroyed. Shows only under the leak check.
TEST(LoadCycleTest, ADestroyedArenaGivesItsRegionBack) {
  for (std::size_t region : {std::size_t{0}, std::size_t{4096}}) {
    pcb::ScratchArena arena(region);
    arena.reserve();
    void* block = arena.allocate(64, 16);
    ASSERT_NE(block, nullptr);
    arena.release(block);
  }
}

}  // namespace
