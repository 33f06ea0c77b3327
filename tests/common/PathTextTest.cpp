/*
 * Checks how folder paths are turned into backslash text, alone or joined with a file name, and
 * how camera names are formed from an index.
 */
#include <gtest/gtest.h>

#include "common/PathText.h"

namespace pcb {
namespace {

TEST(PathTextTest, PathTextsDoubleEverySlashAndKeepBackslashesSingle) {
  struct Case {
    const char* folder;
    // Raw literals, so "/" is expected to become two real backslash characters.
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
  // Two trailing slashes plus the joining one make three, each doubled: six backslashes before x.
  EXPECT_EQ(filePathText("r/Settings//", "x"), R"(r\\Settings\\\\\\x)");
}

TEST(PathTextTest, CameraNamesUseTheSignedDecimalIndex) {
  EXPECT_EQ(ccdName(0), "ccd0");
  EXPECT_EQ(ccdName(12), "ccd12");
  EXPECT_EQ(ccdName(-1), "ccd-1");
}

}  // namespace
}  // namespace pcb
