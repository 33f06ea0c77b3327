/*
 * Runs one purpose of a PurposeRunner while a log sink collects what is logged, and turns a failed
 * run into one readable cause. callPurpose keeps the result, the text of an exception and the log
 * lines together in a PurposeCall; failureCause later works from that record alone and needs
 * neither the runner nor the sink. An exception outranks the log, and within the log the last
 * recognised cause wins. The sink and the CallLog share one buffer under a mutex.
 */
#include "PurposeCall.h"

#include <exception>
#include <mutex>

#include "QuietStandardError.h"
#include "scribbet/Scribbet.h"

namespace pcb::tool {

namespace {

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}

bool endsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Reads the log of one call in order and keeps the last line that tells why
// something failed. The per-file loader names its file in a "start load"
// line and the trouble in the lines after it, so those are joined.
class CauseFinder {
 public:
  void read(const LogEntry& entry) {
    const std::string& message = entry.message;
    const std::string before = cause_;
    if (startsWith(message, "start load ")) {
      // A new file clears the reason, so trouble with one file is not blamed on the next. "start
      // load a.json", then a reader's "bad value", then "load failed" give "cannot load a.json:
      // bad value".
      file_ = message.substr(11);
      reason_.clear();
    } else if (startsWith(message, "error: ")) {
      cause_ = message.substr(7);
    } else if (message == "warning: file is not exist") {
      cause_ = "file " + file_ + " is not exist";
    } else if (message == "load failed") {
      cause_ = "cannot load " + file_ + (reason_.empty() ? "" : ": " + reason_);
    } else if (startsWith(message, "load ") && endsWith(message, " failed!")) {
      // Drops "load " (5 characters) and " failed!" (8), 13 in all: "load a.png failed!" has 18,
      // which leaves the 5 of "a.png".
      cause_ = "cannot open " + message.substr(5, message.size() - 13);
    } else if (message.find("cannot be loaded") != std::string::npos) {
      cause_ = message;
    } else if (message == "convert failed") {
      cause_ = "cannot convert the reference set";
    } else if (entry.tag == "loadWithLastWriteTimeChecking" && !isProgress(message)) {
      // What a reader threw, logged as it is.
      reason_ = message;
    }
    // A line that leaves the text unchanged keeps the earlier tag, so the tag is that of the line
    // that last changed the cause.
    if (cause_ != before) tag_ = entry.tag;
  }

  const std::string& cause() const { return cause_; }
  const std::string& tag() const { return tag_; }

 private:
  static bool isProgress(const std::string& message) {
    return message == "load success" || message == "file is alerady loaded";
  }

  std::string file_;
  std::string reason_;
  std::string cause_;
  std::string tag_;
};

}  // namespace

// Held by shared_ptr from both the CallLog and its sink, so the buffer exists as long as either
// does.
struct CallLog::Lines {
  mutable std::mutex mutex;
  std::vector<LogEntry> entries;
};

CallLog::CallLog() : lines_(std::make_shared<Lines>()) {
  sinkId_ = Scribbet::addSink([lines = lines_](const std::string& tag, const std::string& message) {
    const std::lock_guard<std::mutex> hold(lines->mutex);
    lines->entries.push_back({tag, message});
  });
}

CallLog::~CallLog() { Scribbet::removeSink(sinkId_); }

std::vector<LogEntry> CallLog::entries() const {
  const std::lock_guard<std::mutex> hold(lines_->mutex);
  return lines_->entries;
}

PurposeCall callPurpose(PurposeRunner& runner, Purpose purpose, int ccd,
                        const std::string& settingsFolder) {
  PurposeCall call;
  call.purpose = purpose;
  // The sink must be in place before the run. Its lines are copied out below also after an
  // exception, while the log still exists.
  const CallLog log;
  const QuietStandardError quiet;
  try {
    call.ref = runner.run(purpose, ccd, settingsFolder);
  } catch (const std::exception& failure) {
    call.raised = failure.what();
  } catch (...) {
    call.raised = "unknown exception";
  }
  call.log = log.entries();
  return call;
}

FailureCause failureCause(const PurposeCall& call) {
  if (!call.raised.empty()) {
    return {purposeName(call.purpose), "the call raised: " + osPath(call.raised)};
  }
  CauseFinder finder;
  for (const LogEntry& entry : call.log) finder.read(entry);
  if (!finder.cause().empty()) return {finder.tag(), osPath(finder.cause())};
  return {purposeName(call.purpose), "the call logged no cause"};
}

void reportFailure(std::ostream& out, const std::string& command, const PurposeCall& call,
                   bool verbose) {
  out << command << ": " << purposeName(call.purpose) << " failed: " << failureCause(call).message
      << '\n';
  if (verbose) printLog(out, call.log);
}

void printLog(std::ostream& out, const std::vector<LogEntry>& log) {
  for (const LogEntry& entry : log) out << "  " << entry.tag << " | " << entry.message << '\n';
}

std::string osPath(const std::string& pathText) {
  std::string path;
  path.reserve(pathText.size());
  for (std::size_t i = 0; i < pathText.size(); ++i) {
    // Only a doubled backslash becomes a slash, and skipping its second half keeps it from pairing
    // again: three in a row give a slash and one backslash.
    if (pathText[i] == '\\' && i + 1 < pathText.size() && pathText[i + 1] == '\\') {
      path += '/';
      ++i;
    } else {
      path += pathText[i];
    }
  }
  return path;
}

}  // namespace pcb::tool
