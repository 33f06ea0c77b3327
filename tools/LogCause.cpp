#include "LogCause.h"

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
      file_ = message.substr(11);
      reason_.clear();
    } else if (startsWith(message, "error: ")) {
      cause_ = message.substr(7);
    } else if (message == "warning: file is not exist") {
      cause_ = "file " + file_ + " is not exist";
    } else if (message == "load failed") {
      cause_ = "cannot load " + file_ + (reason_.empty() ? "" : ": " + reason_);
    } else if (startsWith(message, "load ") && endsWith(message, " failed!")) {
      cause_ = "cannot open " + message.substr(5, message.size() - 13);
    } else if (message.find("cannot be loaded") != std::string::npos) {
      cause_ = message;
    } else if (message == "convert failed") {
      cause_ = "cannot convert the reference set";
    } else if (entry.tag == "loadWithLastWriteTimeChecking" && !isProgress(message)) {
      // What a reader threw, logged as it is.
      reason_ = message;
    }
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

FailureCause causeInLog(const std::vector<LogEntry>& log) {
  CauseFinder finder;
  for (const LogEntry& entry : log) finder.read(entry);
  if (finder.cause().empty()) return {};
  return {finder.tag(), osPath(finder.cause())};
}

std::string osPath(const std::string& pathText) {
#if defined(_WIN32)
  constexpr char kSeparator = '\\';
#else
  constexpr char kSeparator = '/';
#endif
  std::string path;
  path.reserve(pathText.size());
  for (std::size_t i = 0; i < pathText.size(); ++i) {
    if (pathText[i] == '\\' && i + 1 < pathText.size() && pathText[i + 1] == '\\') {
      path += kSeparator;
      ++i;
    } else {
      path += pathText[i];
    }
  }
  return path;
}

}  // namespace pcb::tool
