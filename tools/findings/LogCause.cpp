#include "findings/LogCause.h"

#include "findings/StringEnds.h"
#include "platform/NativePath.h"

namespace pcb::tool {

namespace {

// Reads the log of one call in order. A line that names a file and its
// trouble (an "error:" line, a file that is not there or whose path is too
// long) is a specific cause and the last of them wins; a bare step failure
// ("convert failed") is the cause only when no line names one. The per-file
// loader names its file in a "start load" line and the trouble in the lines
// after it, so those are joined.
class CauseFinder {
 public:
  void read(const LogEntry& entry) {
    const std::string& message = entry.message;
    if (startsWith(message, "start load ")) {
      file_ = message.substr(11);
      reason_.clear();
      fileNamed_ = false;
    } else if (startsWith(message, "error: ")) {
      name(entry, message.substr(7));
    } else if (message == "warning: file is not exist") {
      name(entry, "file " + file_ + " is not exist");
    } else if (message == "warning: path is too long") {
      name(entry, "file " + file_ + ": path is too long");
    } else if (message == "load failed") {
      if (file_.empty()) {
        bare_ = {entry.tag, "load failed"};
      } else if (!fileNamed_) {
        name(entry, "cannot load " + file_ + (reason_.empty() ? "" : ": " + reason_));
      }
    } else if (startsWith(message, "load ") && endsWith(message, " failed!")) {
      if (!fileNamed_) name(entry, "cannot open " + message.substr(5, message.size() - 13));
    } else if (message.find("cannot be loaded") != std::string::npos) {
      name(entry, message);
    } else if (message == "convert failed") {
      bare_ = {entry.tag, "cannot convert the reference set"};
    } else if (entry.tag == "loadWithLastWriteTimeChecking" && !isProgress(message)) {
      // What a reader threw, logged as it is.
      reason_ = message;
    }
    last_ = {entry.tag, entry.tag + ": " + message};
  }

  // The specific cause, else the bare step failure, else the last line.
  FailureCause cause() const {
    if (!specific_.message.empty()) return specific_;
    if (!bare_.message.empty()) return bare_;
    return last_;
  }

 private:
  static bool isProgress(const std::string& message) {
    return message == "load success" || message == "file is alerady loaded";
  }

  void name(const LogEntry& entry, const std::string& cause) {
    specific_ = {entry.tag, cause};
    fileNamed_ = true;
  }

  std::string file_;
  std::string reason_;
  bool fileNamed_ = false;  // a line since the last "start load" named its trouble
  FailureCause specific_;
  FailureCause bare_;
  FailureCause last_;
};

}  // namespace

FailureCause causeInLog(const std::vector<LogEntry>& log) {
  CauseFinder finder;
  for (const LogEntry& entry : log) finder.read(entry);
  const FailureCause cause = finder.cause();
  return {cause.tag, platform::toNativePath(cause.message)};
}

}  // namespace pcb::tool
