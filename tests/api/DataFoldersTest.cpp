#include "api/DataFolders.h"

#include <gtest/gtest.h>

namespace pcb {
namespace {

TEST(DataFoldersTest, FoldersArePlainConcatenations) {
  struct Case {
    const char* name;
    const char* root;
    const char* outer;
    const char* inner;
    DataFolders expected;
  } cases[] = {
      {"ordinary", "D:/aoi", "boardA", "top",
       {"D:/aoi/Calibration", "D:/aoi/Reference/boardA/top/Inspect",
        "D:/aoi/Reference/boardA/top/Learn", "D:/aoi/Settings/boardA/top", "D:/aoi/GlobalSettings",
        "D:/aoi/Learn/boardA/top"}},
      {"empty names", "r", "", "",
       {"r/Calibration", "r/Reference///Inspect", "r/Reference///Learn", "r/Settings//", "r/GlobalSettings",
        "r/Learn//"}},
      {"root with trailing slash", "r/", "o", "i",
       {"r//Calibration", "r//Reference/o/i/Inspect", "r//Reference/o/i/Learn", "r//Settings/o/i",
        "r//GlobalSettings", "r//Learn/o/i"}},
      {"backslashes kept", "D:\\aoi", "a\\b", "c",
       {"D:\\aoi/Calibration", "D:\\aoi/Reference/a\\b/c/Inspect", "D:\\aoi/Reference/a\\b/c/Learn",
        "D:\\aoi/Settings/a\\b/c", "D:\\aoi/GlobalSettings", "D:\\aoi/Learn/a\\b/c"}},
  };
  for (const Case& c : cases) {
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

TEST(DataFoldersTest, PathTextsDoubleEverySlashAndKeepBackslashesSingle) {
  struct Case {
    const char* folder;
    const char* text;
  } cases[] = {
      {"D:/aoi/Settings/boardA/top", R"(D:\\aoi\\Settings\\boardA\\top)"},
      {"r/Settings//", R"(r\\Settings\\\\)"},
      {"D:\\aoi/x", R"(D:\aoi\\x)"},
      {"", ""},
      {"/", R"(\\)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(toWindowsPath(c.folder), c.text);
  }
  EXPECT_EQ(filePathText("D:/aoi/Settings/boardA/top", "PCBOnlineSettings.json"),
            R"(D:\\aoi\\Settings\\boardA\\top\\PCBOnlineSettings.json)");
  EXPECT_EQ(filePathText("r/Settings//", "x"), R"(r\\Settings\\\\\\x)");
}

TEST(DataFoldersTest, CameraNamesUseTheSignedDecimalIndex) {
  EXPECT_EQ(ccdName(0), "ccd0");
  EXPECT_EQ(ccdName(12), "ccd12");
  EXPECT_EQ(ccdName(-1), "ccd-1");
}

}  // namespace
}  // namespace pcb
