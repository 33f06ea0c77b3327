/*
 * Checks how the version is decoded from three signed integers into dotted text, how it is read
 * from its image file in a folder, and how compareVersion ranks the text against 3.19. The file
 * test reuses one string across a missing, a damaged and a good file.
 */
#include <gtest/gtest.h>

#include "reference/VersionFile.h"
#include "support/TempFolder.h"
#include "testing/ByteRecordWriter.h"

namespace pcb {
namespace {

TEST(VersionFileTest, ThreeNumbersJoinedByDots) {
  struct Case {
    std::int32_t major, minor, patch;
    const char* text;
  };
  const Case cases[] = {{3, 19, 2, "3.19.2"}, {-1, 0, 4, "-1.0.4"}, {0, 0, 0, "0.0.0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Bytes stream = versionStream(c.major, c.minor, c.patch);
    stream.push_back(0xff);  // bytes after the three numbers are ignored
    std::string text;
    ASSERT_TRUE(decodeVersionStream(stream.data(), stream.size(), &text).ok());
    EXPECT_EQ(text, c.text);
  }
}

// A missing file is not an error but yields 0.0.0, which compareVersion ranks as too old; only a
// file that exists and cannot be read fails.
TEST(VersionFileTest, AMissingFileGivesZeroVersionAndADamagedOneFailsNamingIt) {
  pcbtest::TempFolder folder;
  std::string text;
  ASSERT_TRUE(readVersionText(pcbtest::pathTextOf(folder.path()), &text).ok());
  EXPECT_EQ(text, "0.0.0");
  pcbtest::writeTextFile(folder.file("reference_version_info.png"), "not a png");
  const DecodeResult damaged = readVersionText(pcbtest::pathTextOf(folder.path()), &text);
  EXPECT_EQ(damaged.reason(), "reference_version_info.png: not a readable image");
  writeByteRecordImage(folder.file("reference_version_info.png"), versionStream(3, 19, 7));
  ASSERT_TRUE(readVersionText(pcbtest::pathTextOf(folder.path()), &text).ok());
  EXPECT_EQ(text, "3.19.7");
}

// Major decides first, then minor, and patch is ignored: 2.99.0 gives -1 despite its high minor,
// 4.0.0 gives 1 despite its low one, and 3.19.-5 still gives 0. Empty text counts as too old.
TEST(VersionFileTest, OnlyThreeNineteenIsAccepted) {
  struct Case {
    const char* text;
    int expected;
  };
  const Case cases[] = {
      {"3.19.0", 0},  {"3.19.99", 0}, {"3.19.-5", 0},  {"3.18.5", -1},
      {"2.19.0", -1}, {"0.0.0", -1},  {"2.99.0", -1},  {"3.20.0", 1},
      {"4.19.0", 1},  {"4.0.0", 1},   {"-3.19.0", -1}, {"", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(compareVersion(c.text), c.expected);
  }
}

}  // namespace
}  // namespace pcb
