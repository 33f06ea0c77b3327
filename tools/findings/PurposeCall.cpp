/*
 * Runs one purpose call and turns its outcome into data the tool can report. callPurpose gathers
 * the returned reference, the log and any exception text in a PurposeCall; failureCause and
 * loadedReferenceSet then read that record. ReferenceSetCall bundles a runner with its call for
 * callers that need the loaded set to stay alive.
 */
#include "findings/PurposeCall.h"

#include <exception>

#include "dataset/OfflineData.h"
#include "findings/CallLog.h"
#include "findings/LibraryOutput.h"
#include "findings/QuietStandardError.h"
#include "findings/VisibleText.h"
#include "platform/NativePath.h"
#include "scribbet/Scribbet.h"

namespace pcb::tool {

PurposeCall callPurpose(PurposeRunner& runner, Purpose purpose, int ccd,
                        const std::string& settingsFolder) {
  PurposeCall call;
  call.purpose = purpose;
  CallLog log(LogThreads::All);
  // These guards last until the function returns, so what the library printed joins the kept
  // diagnostics only then.
  const LibraryOutput output;
  const QuietStandardError quiet;
  try {
    call.ref = runner.run(purpose, ccd, settingsFolder);
  } catch (const std::exception& failure) {
    call.raised = failure.what();
  } catch (...) {
    call.raised = "unknown exception";
  }
  call.log = log.finish();
  return call;
}

FailureCause failureCause(const PurposeCall& call) {
  if (!call.raised.empty()) {
    // OpenCV's texts end with a line break; the cause is one line.
    std::string raised = call.raised;
    while (!raised.empty() && (raised.back() == '\n' || raised.back() == '\r')) raised.pop_back();
    // A raised text outranks the log, and its tag is the purpose's name since no log line supplied
    // it.
    return {purposeName(call.purpose), "the call raised: " + platform::toNativePath(raised)};
  }
  const FailureCause logged = causeInLog(call.log);
  if (!logged.message.empty()) return logged;
  return {purposeName(call.purpose), "the call logged no cause"};
}

// Points into the loaded data instead of copying it, so the result lasts no longer than that data.
// Classify and learn stages two and three give null even on success.
const ReferenceSet* loadedReferenceSet(const PurposeCall& call) {
  if (!call.succeeded()) return nullptr;
  const OfflineData& data = *offlineDataOf(call.ref);
  switch (loadedReferenceOf(call.purpose)) {
    case LoadedReference::Inspect:
      return &data.inspectReference;
    case LoadedReference::Learn:
      return &data.learnReference;
    case LoadedReference::None:
      break;
  }
  return nullptr;
}

void reportFailure(std::ostream& out, const std::string& command, const PurposeCall& call,
                   bool verbose) {
  out << command << ": " << purposeName(call.purpose)
      << " failed: " << visibleText(failureCause(call).message) << '\n';
  if (verbose) printLog(out, call.log);
}

// runner_ is declared before call_ and so is ready when the call uses it. The settings folder is
// left empty because run() passes it on only for TemporarilyInspect.
ReferenceSetCall::ReferenceSetCall(const std::string& root, const std::string& outer,
                                   const std::string& inner, int ccd, bool learn)
    : runner_(root, outer, inner),
      call_(callPurpose(runner_, learn ? Purpose::Learn : Purpose::Inspect, ccd, std::string())) {}

const ReferenceSet* ReferenceSetCall::set() const { return loadedReferenceSet(call_); }

void printLog(std::ostream& out, const std::vector<LogEntry>& log) {
  for (const LogEntry& entry : log)
    out << "  " << visibleText(entry.tag) << " | " << visibleText(entry.message) << '\n';
}

}  // namespace pcb::tool
