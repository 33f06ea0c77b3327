#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "findings/LogCause.h"
#include "findings/Purposes.h"

struct ReferenceSet;

namespace pcb::tool {

// One purpose call with what it logged.
struct PurposeCall {
  Purpose purpose = Purpose::Inspect;
  PCBOfflineDataRef ref{OfflineDataInfo(), PCBOfflineDataRef::None, nullptr};
  std::vector<LogEntry> log;
  std::string raised;  // what the call threw, empty when it returned

  bool succeeded() const { return raised.empty() && ref.valid(); }
};

// Runs `purpose` on `runner` collecting the lines the call logs; whatever
// the call throws is kept in `raised` instead of leaving the tool. Standard
// error stays quiet during the call (see QuietStandardError), and what the
// library writes to standard output is kept off it (see LibraryOutput).
PurposeCall callPurpose(PurposeRunner& runner, Purpose purpose, int ccd,
                        const std::string& settingsFolder);

// The cause of a failed call in one line: what it raised, else the most
// specific line it logged (see causeInLog), with its paths as the library opens them
// ("file ds/Reference/boardA/top/Inspect/reference_window_3.png is not exist"), and the tag of that
// line.
FailureCause failureCause(const PurposeCall& call);

// The reference set a successful call loaded, as the call left it; null when
// the call failed or its purpose loads none.
const ReferenceSet* loadedReferenceSet(const PurposeCall& call);

// Writes "COMMAND: PURPOSE failed: CAUSE" and, when `verbose`, the call's
// log lines after it.
void reportFailure(std::ostream& out, const std::string& command, const PurposeCall& call,
                   bool verbose);

// The reference set an Inspect call (or a Learn call, for learn stage one)
// loads, with the runner it lives in: what export, render, view and diff show.
class ReferenceSetCall {
 public:
  ReferenceSetCall(const std::string& root, const std::string& outer, const std::string& inner,
                   int ccd, bool learn);

  const PurposeRunner& runner() const { return runner_; }
  const PurposeCall& call() const { return call_; }
  // The loaded set, or null when the call failed.
  const ReferenceSet* set() const;

 private:
  PurposeRunner runner_;
  PurposeCall call_;
};

// Writes log entries as "  tag | message" lines.
void printLog(std::ostream& out, const std::vector<LogEntry>& log);

}  // namespace pcb::tool
