/*
 * Checks the search for the one JSON value that makes a settings reader refuse a document,
 * reported as a JSON pointer. Each case pairs a document with a reader and runs both forms of the
 * search, one on a const document and one on a pointer to a changeable copy. A last test counts
 * reader calls to bound the cost on a wide document.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "findings/JsonKeyProbe.h"
#include "settings/OnlineSettings.h"
#include "settings/Stage1Result.h"

namespace {

using nlohmann::json;

// The cases replace one value of this document and expect just that key to be named, so the rest
// must be acceptable to the reader.
const char* const kStage1 =
    R"({"state": 1, "matchOnline": [1, 2], "matchRef": [3, 4], "cameraCenter": 5})";

struct RefusedKeyCase {
  const char* name;
  pcb::tool::DocumentReader read;
  json document;
  // Empty when no single value is to be named: the document is sound, its root is refused, a key
  // is missing, two values are wrong, or it is nested too deep.
  std::optional<std::string> keyPath;
};

json stage1With(const char* key, json value) {
  json document = json::parse(kStage1);
  document[key] = std::move(value);
  return document;
}

// Wraps inner in depth arrays of one element each; depth 0 returns it unchanged.
json nested(int depth, json inner) {
  for (int i = 0; i < depth; ++i) inner = json::array({std::move(inner)});
  return inner;
}

// The wrong cameraCenter alone would be named, as the last test shows; the hundred nested arrays
// beside it are what makes the search give up.
json deepWithWrongCenter() {
  json document = stage1With("cameraCenter", "x");
  document["deep"] = nested(100, json::array());
  return document;
}

TEST(RefusedKeyPathTest, NamesTheValueTheReaderStoppedAt) {
  const auto online = pcb::tool::recordReader<OnlineSettings, pcb::readOnlineSettings>();
  const auto stage1 = pcb::tool::recordReader<Stage1Result, pcb::readStage1Result>();
  // JSON pointers write '/' inside a key as "~1" and '~' as "~0", so the key "a/b~c" becomes
  // "a~1b~0c". Array elements appear by index, as in "/matchRef/1".
  const RefusedKeyCase cases[] = {
      {"a wrong type",
       online,
       {{"GlobalSettings", {{"winBorder", "wide"}}}},
       "/GlobalSettings/winBorder"},
      {"a rank option", online, {{"RankOptions", {{"A", "x"}}}}, "/RankOptions/A"},
      {"a key needing escapes",
       online,
       {{"RankOptions", {{"a/b~c", "x"}}}},
       "/RankOptions/a~1b~0c"},
      {"a refused root", online, json::array(), std::nullopt},
      {"two wrong values",
       online,
       {{"GlobalSettings", {{"winBorder", "wide"}}}, {"Summerize", {{"mode", "m"}}}},
       std::nullopt},
      {"a sound document", online, {{"GlobalSettings", json::object()}}, std::nullopt},
      {"a text for a point", stage1, stage1With("matchRef", "here"), "/matchRef"},
      {"an element of a point", stage1, stage1With("matchRef", {3, "y"}), "/matchRef/1"},
      {"a missing key", stage1, json::parse(R"({"state": 1})"), std::nullopt},
      {"nested too deep to probe", stage1, deepWithWrongCenter(), std::nullopt},
  };
  for (const RefusedKeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.keyPath, pcb::tool::refusedKeyPath(c.document, c.read));
    json probed = c.document;
    EXPECT_EQ(c.keyPath, pcb::tool::refusedKeyPath(&probed, c.read));
    // The search may alter the document it is given by pointer while probing, but has to leave it
    // equal to what it was.
    EXPECT_EQ(c.document, probed);
  }
}

// The probe reads the document a few times per level of the refused value,
// however many values it holds.
TEST(RefusedKeyPathTest, ReadsTheDocumentAFewTimesPerLevel) {
  json document = stage1With("cameraCenter", "x");
  json wide = json::array();
  for (int i = 0; i < 20000; ++i) wide.push_back({{"value", i}});
  document["wide"] = wide;
  int reads = 0;
  const auto counted = [&reads](const json& read) {
    ++reads;
    Stage1Result result;
    return pcb::readStage1Result(read, &result);
  };
  EXPECT_EQ("/cameraCenter", pcb::tool::refusedKeyPath(&document, counted));
  // Trying the 20000 elements of "wide" one by one would go far past this bound.
  EXPECT_LE(reads, 6);
}

}  // namespace
