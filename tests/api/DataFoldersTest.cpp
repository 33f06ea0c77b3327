/*
 * Checks the six folder paths that makeDataFolders builds from a root, an outer and an inner name,
 * comparing each with a literal from a table of cases.
 */
#include <gtest/gtest.h>

#include "api/DataFolders.h"

namespace pcb {
namespace {

// Separators are inserted without looking at the parts, so root "r/" yields "r//Calibration" with
// both slashes kept, and a backslash inside a name passes through unchanged.
TEST(DataFoldersTest, FoldersArePlainConcatenations) {
  struct Case {
    const char* name;
    const char* root;
    const char* outer;
    const char* inner;
    // Filled by position from the braced lists below: calibration, inspect reference, learn
    // reference, settings, global settings, learn result.
    DataFolders expected;
  } cases[] = {
      {"ordinary",
       "D:/aoi",
       "boardA",
       "top",
       {"D:/aoi/Calibration", "D:/aoi/Reference/boardA/top/Inspect",
        "D:/aoi/Reference/boardA/top/Learn", "D:/aoi/Settings/boardA/top", "D:/aoi/GlobalSettings",
        "D:/aoi/Learn/boardA/top"}},
      {"empty names",
       "r",
       "",
       "",
       {"r/Calibration", "r/Reference///Inspect", "r/Reference///Learn", "r/Settings//",
        "r/GlobalSettings", "r/Learn//"}},
      {"root with trailing slash",
       "r/",
       "o",
       "i",
       {"r//Calibration", "r//Reference/o/i/Inspect", "r//Reference/o/i/Learn", "r//Settings/o/i",
        "r//GlobalSettings", "r//Learn/o/i"}},
      {"backslashes kept",
       "D:\\aoi",
       "a\\b",
       "c",
       {"D:\\aoi/Calibration", "D:\\aoi/Reference/a\\b/c/Inspect", "D:\\aoi/Reference/a\\b/c/Learn",
        "D:\\aoi/Settings/a\\b/c", "D:\\aoi/GlobalSettings", "D:\\aoi/Learn/a\\b/c"}},
  };
  for (const Case& c : cases) {
    // EXPECT_EQ carries on after a mismatch, so the case name is needed to tell which row a
    // failure belongs to.
    SCOPED_TRACE(c.name);
    const DataFolders got = makeDataFolders(c.root, c.outer, c.inner);
    EXPECT_EQ(got.calibrationFolder, c.expected.calibrationFolder);
    EXPECT_EQ(got.inspectReferenceFolder, c.expected.inspectReferenceFolder);
    EXPECT_EQ(got.learnReferenceFolder, c.expected.learnReferenceFolder);
    EXPECT_EQ(got.settingsFolder, c.expected.settingsFolder);
    EXPECT_EQ(got.globalSettingsFolder, c.expected.globalSettingsFolder);
    EXPECT_EQ(got.learnResultFolder, c.expected.learnResultFolder);
  }
}

}  // namespace
}  // namespace pcb
