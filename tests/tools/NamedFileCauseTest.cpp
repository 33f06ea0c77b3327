// The one-line cause of a failed call is the most specific line it logged.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "findings/LogCause.h"
#include "support/NativeSeparators.h"

namespace {

using pcb::tool::FailureCause;
using pcb::tool::LogEntry;

// In these logs a start line under this tag carries the path, while a later line such as "load
// failed" or "warning: path is too long" carries none, so the expected messages join the two.
const std::string kLoader = "loadWithLastWriteTimeChecking";

struct CauseCase {
  const char* name;
  std::vector<LogEntry> log;
  // The tag of the line the cause was taken from, which need not be the last line: the decode
  // error expects readMaskImage although the log ends under loadData4Inspect. It is empty for an
  // empty log.
  std::string tag;
  // Written with '/' and without the "error: " or "warning: " prefix of the logged line. The
  // doubled backslashes of a logged path count as one separator.
  std::string message;
};

// A line that names a file or gives a reason wins over a later bare "failed", even under another
// tag. Among several files the last failure counts: a.json is missing first, yet b.json is
// expected. With no cause to find, the message falls back to the last line as "tag: message", here
// "loadData4Classify: failed", and an empty log gives two empty strings.
TEST(NamedFileCauseTest, ALineNamingAFileWinsOverABareStepFailure) {
  const std::vector<CauseCase> cases = {
      {"scale refusal before the bare convert failure",
       {{"loadReferenceData",
         "error: reference_panel_info.png: scale nan is not a normal "
         "positive number"},
        {"loadReferenceData", "convert failed"},
        {"loadData4Inspect", "failed"}},
       "loadReferenceData",
       "reference_panel_info.png: scale nan is not a normal positive number"},
      {"a bare convert failure alone",
       {{"loadReferenceData", "convert failed"}, {"loadData4Inspect", "failed"}},
       "loadReferenceData",
       "cannot convert the reference set"},
      {"a too-long path",
       {{kLoader, "start load ds\\\\Calibration\\\\StationConfig.json"},
        {kLoader, "warning: path is too long"},
        {"loadData4Classify", "failed"}},
       kLoader,
       "file ds/Calibration/StationConfig.json: path is too long"},
      {"a decode error before the loader's bare load failure",
       {{kLoader, "start load ds\\\\x.png"},
        {"readMaskImage", "error: cannot decode ds\\\\x.png: not a readable image"},
        {kLoader, "load failed"},
        {"loadData4Inspect", "failed"}},
       "readMaskImage",
       "cannot decode ds/x.png: not a readable image"},
      {"a reader's exception joined to the load failure",
       {{kLoader, "start load ds\\\\s.json"},
        {kLoader, "parse_error at byte 3"},
        {kLoader, "load failed"}},
       kLoader,
       "cannot load ds/s.json: parse_error at byte 3"},
      {"the last file that failed",
       {{kLoader, "start load a.json"},
        {kLoader, "warning: file is not exist"},
        {kLoader, "start load b.json"},
        {kLoader, "load b.json failed!"}},
       kLoader,
       "cannot open b.json"},
      {"no cause: the last line names the step",
       {{"loadData4Classify", "start"}, {"loadData4Classify", "failed"}},
       "loadData4Classify",
       "loadData4Classify: failed"},
      {"an empty log", {}, "", ""},
  };
  for (const CauseCase& c : cases) {
    SCOPED_TRACE(c.name);
    const FailureCause cause = pcb::tool::causeInLog(c.log);
    EXPECT_EQ(cause.tag, c.tag);
    // Only the expected text is converted, so one table serves systems with either separator.
    EXPECT_EQ(cause.message, pcbtest::osSeparators(c.message));
  }
}

}  // namespace
