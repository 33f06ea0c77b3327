/*
 * Tests the two comparisons behind a diff of data sets. compareDocuments takes two JSON documents
 * and lists the keys whose values differ, which changesOf turns into short texts for a table of
 * pairs. compareFiles takes the folders of two sets and reports for each file whether it is the
 * same, changed, added or removed, going from A to B.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/DataFolders.h"
#include "findings/DataSetDiff.h"
#include "support/TempFolder.h"

namespace {

using nlohmann::json;
using pcb::tool::FileChange;

// Two documents and the changed keys diff must show, as "pointer: a -> b".
struct DocumentCase {
  const char* what;
  const char* a;
  const char* b;
  // In the order diff must give them; empty when the documents are equal.
  std::vector<std::string> changes;
};

// The rules the table fixes: a side without the key shows null, lists are compared index by index,
// and the order of keys in the text does not matter. A section with content is not a value itself,
// so turning {"a": 1} into 5 gives null -> 5 at /s and 1 -> null at /s/a. An empty section or list
// does count as a value.
const std::vector<DocumentCase> kDocumentCases{
    {"the same document",
     R"({"x": {"y": [1, 2]}, "z": "t"})",
     R"({"z": "t", "x": {"y": [1, 2]}})",
     {}},
    {"a changed value", R"({"x": {"y": 1}})", R"({"x": {"y": 2}})", {"/x/y: 1 -> 2"}},
    {"a value of another type", R"({"x": 1})", R"({"x": "1"})", {"/x: 1 -> \"1\""}},
    {"a key only in A", R"({"x": 1, "y": 2})", R"({"x": 1})", {"/y: 2 -> null"}},
    {"a key only in B", R"({"x": 1})", R"({"x": 1, "y": 2})", {"/y: null -> 2"}},
    {"an item of a list", R"({"l": [1, 2, 3]})", R"({"l": [1, 5, 3]})", {"/l/1: 2 -> 5"}},
    {"a longer list", R"({"l": [1]})", R"({"l": [1, 2]})", {"/l/1: null -> 2"}},
    {"a section turned into a value",
     R"({"s": {"a": 1}})",
     R"({"s": 5})",
     {"/s: null -> 5", "/s/a: 1 -> null"}},
    {"an emptied section",
     R"({"s": {"a": 1}})",
     R"({"s": {}})",
     {"/s: null -> {}", "/s/a: 1 -> null"}},
    {"an empty section turned into null", R"({"s": {}})", R"({"s": null})", {"/s: {} -> null"}},
    {"an empty list turned into an empty section",
     R"({"l": []})",
     R"({"l": {}})",
     {"/l: [] -> {}"}},
    {"keys that need escaping",
     R"({"a/b": {"c~d": 1}})",
     R"({"a/b": {"c~d": 2}})",
     {"/a~1b/c~0d: 1 -> 2"}},
    {"changes in pointer order",
     R"({"b": 1, "a": {"z": 1, "c": 1}})",
     R"({"b": 2, "a": {"z": 2, "c": 2}})",
     {"/a/c: 1 -> 2", "/a/z: 1 -> 2", "/b: 1 -> 2"}},
};

// dump() keeps the types apart: the number 1 prints as 1, the text as "1" with its quotes.
std::vector<std::string> changesOf(const json& a, const json& b) {
  std::vector<std::string> out;
  for (const pcb::tool::KeyChange& change : pcb::tool::compareDocuments(a, b)) {
    out.push_back(change.pointer + ": " + change.a.dump() + " -> " + change.b.dump());
  }
  return out;
}

TEST(DataSetDiffTest, EachDocumentPairShowsItsChangedKeys) {
  for (const DocumentCase& c : kDocumentCases) {
    EXPECT_EQ(changesOf(json::parse(c.a), json::parse(c.b)), c.changes) << c.what;
  }
}

// Two data sets of other names compare file for file under A's names.
TEST(DataSetDiffTest, FilesCompareUnderTheNamesOfA) {
  pcbtest::TempFolder a;
  pcbtest::TempFolder b;
  const pcb::DataFolders foldersA = pcb::makeDataFolders(a.path(), "boardA", "top");
  const pcb::DataFolders foldersB = pcb::makeDataFolders(b.path(), "boardB", "bottom");
  const auto write = [](const std::string& folder, const std::string& name,
                        const std::string& text) {
    pcbtest::writeTextFile(folder + "/" + name, text);
  };
  // The files written here give one example of each change. The last two exist on one side only:
  // A's learn result counts as removed, B's panel image as added.
  write(foldersA.calibrationFolder, "ccd0.json", "{}");
  write(foldersB.calibrationFolder, "ccd0.json", "{}");
  write(foldersA.settingsFolder, "PCBOnlineSettings.json", R"({"a": 1})");
  write(foldersB.settingsFolder, "PCBOnlineSettings.json", R"({"a": 2})");
  write(foldersA.learnResultFolder, "Stage1/ccd0.json", "{}");
  write(foldersB.inspectReferenceFolder, "panel_image.png", "png");

  std::vector<std::string> seen;
  for (const pcb::tool::FileComparison& file :
       pcb::tool::compareFiles(foldersA, a.path(), foldersB, b.path())) {
    seen.push_back(file.name + " " + pcb::tool::fileChangeName(file.change));
    // An empty path marks the side that lacks the file, so exactly the added files have no path in
    // A and the removed ones none in B.
    EXPECT_EQ(file.pathA.empty(), file.change == FileChange::Added) << file.name;
    EXPECT_EQ(file.pathB.empty(), file.change == FileChange::Removed) << file.name;
  }
  // Sorted by name, not in the order of writing. The added file lies under boardB/bottom on disk
  // but is listed under boardA/top.
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "Calibration/ccd0.json same",
                      "Learn/boardA/top/Stage1/ccd0.json removed",
                      "Reference/boardA/top/Inspect/panel_image.png added",
                      "Settings/boardA/top/PCBOnlineSettings.json changed",
                  }));
}

}  // namespace
