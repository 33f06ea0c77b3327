/*
 * Tests how causeInLog picks, from the log lines of a failed call, one message and the tag of the
 * line it came from. A table pairs short logs with the expected cause, and a single test runs them
 * all. Lines build on each other: a "start load" line sets the file that a later reason or failure
 * of the same tag refers to.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "findings/LogCause.h"
#include "support/NativeSeparators.h"

namespace {

using pcb::tool::LogEntry;

constexpr const char* kLoader = "loadWithLastWriteTimeChecking";

// The lines of a failed call and the cause the tool names for them.
struct CauseCase {
  const char* what;
  std::vector<LogEntry> log;
  const char* tag;
  const char* cause;  // "" only for an empty log
};

// The doubled escapes put two backslashes into the log text, which the cause must show as one
// separator. A reason counts only between its file's "start load" and the next one, so "bad value"
// for a.json is dropped when b.json fails.
const std::vector<CauseCase> kCases{
    {"a missing file",
     {{kLoader, "start load ds\\\\Calibration\\\\ccd0.json"},
      {kLoader, "warning: file is not exist"}},
     kLoader,
     "file ds/Calibration/ccd0.json is not exist"},
    {"a reader's reason joins its file",
     {{kLoader, "start load ds\\\\Stage1\\\\ccd0.json"},
      {kLoader, "[json.exception.parse_error.101] unexpected end"},
      {kLoader, "load failed"}},
     kLoader,
     "cannot load ds/Stage1/ccd0.json: [json.exception.parse_error.101] unexpected end"},
    {"progress lines are no reason",
     {{kLoader, "start load a.json"}, {kLoader, "load success"}, {kLoader, "load failed"}},
     kLoader,
     "cannot load a.json"},
    {"a reason of another tag is not the reader's",
     {{kLoader, "start load a.json"}, {"someoneElse", "bad value"}, {kLoader, "load failed"}},
     kLoader,
     "cannot load a.json"},
    {"a reason belongs to its own file only",
     {{kLoader, "start load a.json"},
      {kLoader, "bad value"},
      {kLoader, "start load b.json"},
      {kLoader, "load failed"}},
     kLoader,
     "cannot load b.json"},
    {"a file that cannot be opened",
     {{"loadJsonFile", "load ds\\\\Settings\\\\PCBOnlineSettings.json failed!"}},
     "loadJsonFile",
     "cannot open ds/Settings/PCBOnlineSettings.json"},
    {"an error line",
     {{"loadReferenceData", "error: version 3.18.0 is refused"}},
     "loadReferenceData",
     "version 3.18.0 is refused"},
    {"a set that cannot be loaded",
     {{"loadData4Inspect", "reference set cannot be loaded"}},
     "loadData4Inspect",
     "reference set cannot be loaded"},
    {"a failed conversion",
     {{"convertReference", "convert failed"}},
     "convertReference",
     "cannot convert the reference set"},
    {"the last cause wins",
     {{"first", "error: one"}, {"second", "error: two"}, {"third", "load success"}},
     "second",
     "two"},
    {"lines that tell nothing give the last one",
     {{kLoader, "start load a.json"}, {kLoader, "load success"}},
     kLoader,
     "loadWithLastWriteTimeChecking: load success"},
    {"no lines", {}, "", ""},
};

TEST(LogCauseTest, EachLogNamesItsCause) {
  for (const CauseCase& c : kCases) {
    const pcb::tool::FailureCause cause = pcb::tool::causeInLog(c.log);
    // The table writes paths with forward slashes; osSeparators adapts them to the platform before
    // the comparison.
    EXPECT_EQ(cause.message, pcbtest::osSeparators(c.cause)) << c.what;
    EXPECT_EQ(cause.tag, c.tag) << c.what;
  }
}

}  // namespace
