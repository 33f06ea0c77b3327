/*
 * Checks that a path reads the same wherever the tool shows it: in its JSON document, in a cause
 * taken from a log, in a cause taken from a raised error and in a checked file. The first three
 * run over one shared table of path texts. In each, the shown path must have the system's
 * separators, with runs of backslashes reduced to one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/ToolDocument.h"
#include "findings/DataSetCheck.h"
#include "findings/LogCause.h"
#include "findings/PurposeCall.h"
#include "support/NativeSeparators.h"

namespace {

using pcb::tool::LogEntry;

// A path text and the path the library opens for it: every run of
// backslashes is one separator, whatever mix of single and doubled
// backslashes a hand-edited setting left (written here with '/', which
// osSeparators turns into the system's own).
struct PathCase {
  const char* pathText;
  const char* opened;
};

// The literals are escaped, so "a\\\\\\b" holds three backslashes and opens as a/b. A '/' directly
// before backslashes joins their run, and a trailing run leaves one separator instead of
// vanishing.
const std::vector<PathCase> kCases{
    {"ds\\\\Reference\\\\boardA\\\\x.png", "ds/Reference/boardA/x.png"},
    {"D:\\aoi\\\\Calibration\\\\ccd0.json", "D:/aoi/Calibration/ccd0.json"},
    {"a\\\\\\b", "a/b"},
    {"a\\b", "a/b"},
    {"a/\\\\b", "a/b"},
    {"trailing\\\\", "trailing/"},
    {"plain/name.json", "plain/name.json"},
};

TEST(ShownPathTest, TheDocumentShowsThePathTheLibraryOpens) {
  for (const PathCase& c : kCases) {
    const nlohmann::ordered_json members = pcb::tool::pathMembers(c.pathText);
    EXPECT_EQ(members["path"], pcbtest::osSeparators(c.opened)) << c.pathText;
    // The original text is kept unchanged beside the shown path, odd separators included.
    EXPECT_EQ(members["pathText"], c.pathText) << c.pathText;
  }
}

// The path stands only in the start line and the failure only in the warning, so the cause has to
// clean up the path while joining them.
TEST(ShownPathTest, ALoggedCauseNamesThePathTheLibraryOpens) {
  for (const PathCase& c : kCases) {
    const std::vector<LogEntry> log{
        {"loadWithLastWriteTimeChecking", std::string("start load ") + c.pathText},
        {"loadWithLastWriteTimeChecking", "warning: file is not exist"}};
    EXPECT_EQ(pcb::tool::causeInLog(log).message,
              "file " + pcbtest::osSeparators(c.opened) + " is not exist")
        << c.pathText;
  }
}

TEST(ShownPathTest, ARaisedCauseNamesThePathTheLibraryOpens) {
  for (const PathCase& c : kCases) {
    pcb::tool::PurposeCall call;
    // Here the path sits inside free text, so separators must be converted without a field that
    // marks where it begins.
    call.raised = std::string("cannot open ") + c.pathText;
    EXPECT_EQ(pcb::tool::failureCause(call).message,
              "the call raised: cannot open " + pcbtest::osSeparators(c.opened))
        << c.pathText;
  }
}

TEST(ShownPathTest, ACheckedFileShowsThePathTheLibraryOpens) {
  pcb::tool::CheckedFile file;
  file.folder = "D:\\aoi";
  file.name = "Stage1/ccd0.json";
  // The text joins folder and name with a doubled backslash and turns the '/' in the name into one
  // too, but leaves the single backslash of the folder. path() then reduces both kinds to one
  // separator.
  EXPECT_EQ(file.pathText(), "D:\\aoi\\\\Stage1\\\\ccd0.json");
  EXPECT_EQ(file.path(), pcbtest::osSeparators("D:/aoi/Stage1/ccd0.json"));
}

}  // namespace
