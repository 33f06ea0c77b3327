/*
 * Runs the JSON readers on small files written for each case and compares the parsed value, the
 * exception or the log lines. Files are created under a native name and opened through the path
 * text that pathTextOf makes of it. The encoding tests depend on the platform, with separate
 * expectations or a skip for Windows. The last tests use the readers as callbacks, once under the
 * change check and once through a FileReader that hands the parsed value to a typed record
 * function.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "loading/ChangeCheckedLoading.h"
#include "loading/JsonFile.h"
#include "support/TempFolder.h"

namespace pcb {
namespace {

using json = nlohmann::json;
using pcbtest::LogLine;

enum class Outcome { Loaded, ParseError };

struct FileCase {
  const char* name;
  std::string content;
  Outcome outcome;
  const char* value;  // the parsed value as JSON text when loaded
};

// Reading stops after the first complete value, so later text is ignored even if it is not JSON. A
// whole byte-order mark is skipped while a partial one is an error, and a file without any value
// is an error, not a null value.
const FileCase kFiles[] = {
    {"object", R"({"a": 1})", Outcome::Loaded, R"({"a": 1})"},
    {"value then other text", R"({"a": 1} trailing {"b": 2})", Outcome::Loaded, R"({"a": 1})"},
    {"number with spaces", "  7  \n", Outcome::Loaded, "7"},
    {"utf-8 byte-order mark", "\xEF\xBB\xBF[1, 2]", Outcome::Loaded, "[1, 2]"},
    {"empty file", "", Outcome::ParseError, nullptr},
    {"spaces only", " \n\t", Outcome::ParseError, nullptr},
    {"broken byte-order mark", "\xEF\xBB[1]", Outcome::ParseError, nullptr},
    {"unterminated array", "[1, 2", Outcome::ParseError, nullptr},
    {"bare word", "hello", Outcome::ParseError, nullptr},
};

TEST(JsonFileTest, ParsesTheFirstValueOrRaisesTheParseError) {
  pcbtest::TempFolder folder;
  for (const FileCase& c : kFiles) {
    SCOPED_TRACE(c.name);
    const std::string native = folder.file("case.json");
    pcbtest::writeTextFile(native, c.content);
    json target;
    const std::string path = pcbtest::pathTextOf(native);
    // The value is a null pointer in the ParseError rows, so it may be parsed in this branch only.
    if (c.outcome == Outcome::Loaded) {
      EXPECT_TRUE(loadJsonFile(path.c_str(), &target));
      EXPECT_EQ(target, json::parse(c.value));
    } else {
      EXPECT_THROW(loadJsonFile(path.c_str(), &target), json::parse_error);
    }
  }
}

// Unlike broken content, a missing file raises no exception: the caller gets false, one log line
// and an untouched target.
TEST(JsonFileTest, MissingFileLogsItsPathTextAndLeavesTheTarget) {
  pcbtest::ScopedWorkingFolder work;
  const std::string path = pcbtest::pathTextOf(work.folder().file("none/Missing.json"));
  json target = {{"kept", true}};
  EXPECT_FALSE(loadJsonFile(path.c_str(), &target));
  // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(target, (json{{"kept", true}}));
  EXPECT_EQ(pcbtest::readLogLines(work.logFile()),
            (std::vector<LogLine>{{"loadJsonFile", "load " + path + " failed!"}}));
}

TEST(JsonFileTest, ToGb2312SkipsWhatTheCharacterSetLacks) {
  struct Case {
    const char* name;
    const char* utf8;
    const char* gb2312;
    const char* windows;  // code page 936 is GBK, a superset of GB2312
  } cases[] = {
      {"GB2312 characters", "\xE4\xB8\xAD\xE6\x96\x87", "\xD6\xD0\xCE\xC4", "\xD6\xD0\xCE\xC4"},
      {"ASCII", "a.json", "a.json", "a.json"},
      {"GBK only", "a\xE5\x96\x86.json", "a.json", "a\x86\xB4.json"},
      {"invalid UTF-8", "a\xFF.json", "a.json", "a.json"},
  };
  // A character that cannot be converted is dropped and the text around it is kept. In the GBK row
  // the bytes E5 96 86 become 86 B4 on Windows and vanish elsewhere, which leaves "a.json"; the
  // invalid byte FF vanishes on both.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
#if defined(_WIN32)
    EXPECT_EQ(toGb2312(c.utf8), c.windows);
#else
    EXPECT_EQ(toGb2312(c.utf8), c.gb2312);
#endif
  }
}

TEST(JsonFileTest, FileNamedInGb2312IsFoundFromItsUtf8PathText) {
#if defined(_WIN32)
  // GTEST_SKIP returns from the test body, so nothing below it runs on Windows.
  GTEST_SKIP() << "Windows names every file in UTF-16: no file has a GB2312 name there";
#endif
  pcbtest::ScopedWorkingFolder work;
  const std::string utf8Name = "\xE4\xB8\xAD\xE6\x96\x87.json";  // two Chinese characters
  // The name on disk holds GB2312 bytes while the path text below holds UTF-8, so the file is
  // found only if the loader converts the name.
  pcbtest::writeTextFile(work.folder().file(toGb2312(utf8Name)), "[3]");
  const std::string path = pcbtest::pathTextOf(work.folder().file(utf8Name));
  json target;
  EXPECT_TRUE(loadJsonFile(path.c_str(), &target));
  EXPECT_EQ(target, json::parse("[3]"));

  // No file has this name in either encoding. The log line must show the path text as the caller
  // passed it, not its converted form.
  const std::string missing = pcbtest::pathTextOf(work.folder().file("\xE4\xB8\xAD.json"));
  EXPECT_FALSE(loadJsonFile(missing.c_str(), &target));
  EXPECT_EQ(pcbtest::readLogLines(work.logFile()).back(),
            (LogLine{"loadJsonFile", "load " + missing + " failed!"}));
}

TEST(JsonFileTest, OnWindowsAPathTextInCodePage936FindsTheFileOfItsName) {
#if !defined(_WIN32)
  GTEST_SKIP() << "only Windows reads a path text as code page 936";
#endif
  pcbtest::ScopedWorkingFolder work;
  const std::string utf8Name = "\xE4\xB8\xAD\xE6\x96\x87.json";  // two Chinese characters
  pcbtest::writeTextFile(work.folder().file(utf8Name), "[4]");
  // The reverse of the test above: the file has its UTF-8 name and the path text carries the
  // converted bytes.
  const std::string path = pcbtest::pathTextOf(work.folder().file(toGb2312(utf8Name)));
  json target;
  EXPECT_TRUE(loadJsonFile(path.c_str(), &target));
  EXPECT_EQ(target, json::parse("[4]"));
}

TEST(JsonFileTest, EmptyFileFailsTheChangeCheckWithTheParseErrorText) {
  pcbtest::ScopedWorkingFolder work;
  const std::string native = work.folder().file("Empty.json");
  pcbtest::writeTextFile(native, "");
  const std::string path = pcbtest::pathTextOf(native);
  LoadStamp stamp;
  json target;
  EXPECT_FALSE(loadWithLastWriteTimeChecking(path.c_str(), &stamp, readJsonValue, &target));
  const auto lines = pcbtest::readLogLines(work.logFile());
  // An assertion that ends the test, because the lines are indexed below.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].message, "start load " + path);
  // With a start position of 0, rfind can match only at the beginning, so this tests the prefix
  // and leaves the rest of the library's wording open.
  EXPECT_EQ(lines[1].message.rfind("[json.exception.parse_error.101]", 0), 0u) << lines[1].message;
  EXPECT_EQ(lines[2].message, "load failed");
  EXPECT_FALSE(stamp.loaded);
}

struct Counted {
  int value = 0;
};

bool readCounted(const json& document, Counted* record) {
  // If the key is missing, at() throws before the assignment, so the record keeps its old value. A
  // negative number is stored first and rejected afterwards.
  record->value = document.at("value").get<int>();
  return record->value >= 0;
}

TEST(JsonFileTest, RecordReaderPassesTheParsedValueToTheRecordReader) {
  pcbtest::TempFolder folder;
  // The template turns a typed record function into a plain function that fits FileReader, with
  // the record passed as an untyped pointer.
  const FileReader reader = readJsonRecord<Counted, readCounted>;
  const struct {
    const char* content;
    bool expected;
    int value;
  } cases[] = {{R"({"value": 5})", true, 5}, {R"({"value": -2})", false, -2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    pcbtest::writeTextFile(folder.file("record.json"), c.content);
    Counted record;
    EXPECT_EQ(reader(pcbtest::pathTextOf(folder.file("record.json")).c_str(), &record), c.expected);
    // Holds for the rejected row too: -2 gives false, but the record has already taken it.
    EXPECT_EQ(record.value, c.value);
  }

  pcbtest::writeTextFile(folder.file("record.json"), R"({"other": 1})");
  // Starts at 7, a value no file here contains, so a write before the exception would show.
  Counted record{7};
  EXPECT_THROW(reader(pcbtest::pathTextOf(folder.file("record.json")).c_str(), &record),
               json::out_of_range);
  EXPECT_EQ(record.value, 7);
  EXPECT_FALSE(reader(pcbtest::pathTextOf(folder.file("none.json")).c_str(), &record));
}

}  // namespace
}  // namespace pcb
