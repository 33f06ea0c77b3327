#include "CallLog.h"

#include <mutex>
#include <thread>
#include <unordered_map>

#include "scribbet/Scribbet.h"

namespace pcb::python {
namespace {

// Which thread collects into which list. The sink stays registered for the
// life of the process; the registry is never destroyed, so a line written
// while the process exits finds it intact.
class Collectors {
 public:
  static Collectors& instance() {
    static Collectors* collectors = new Collectors();
    return *collectors;
  }

  void add(std::vector<LogLine>* lines) {
    std::lock_guard<std::mutex> guard(mutex_);
    byThread_[std::this_thread::get_id()] = lines;
  }

  void remove() {
    std::lock_guard<std::mutex> guard(mutex_);
    byThread_.erase(std::this_thread::get_id());
  }

 private:
  Collectors() {
    Scribbet::addSink([this](const std::string& tag, const std::string& message) {
      std::lock_guard<std::mutex> guard(mutex_);
      const auto found = byThread_.find(std::this_thread::get_id());
      if (found != byThread_.end()) found->second->push_back({tag, message});
    });
  }

  std::mutex mutex_;
  std::unordered_map<std::thread::id, std::vector<LogLine>*> byThread_;
};

}  // namespace

CallLog::CallLog() { Collectors::instance().add(&lines_); }

CallLog::~CallLog() {
  if (collecting_) Collectors::instance().remove();
}

std::vector<LogLine> CallLog::finish() {
  if (collecting_) Collectors::instance().remove();
  collecting_ = false;
  return std::move(lines_);
}

namespace {

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}

bool endsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Reads a call's lines in order, keeping the last cause. The per-file loader
// names its file in a "start load" line and its trouble in the lines after.
class CauseReader {
 public:
  void read(const LogLine& line) {
    const std::string& message = line.message;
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
    } else if (message == "convert failed") {
      cause_ = "cannot convert the reference set";
    } else if (line.tag == "loadWithLastWriteTimeChecking" && message != "load success" &&
               message != "file is alerady loaded") {
      reason_ = message;  // what a reader threw, logged as it is
    }
  }

  const std::string& cause() const { return cause_; }

 private:
  std::string file_;
  std::string reason_;
  std::string cause_;
};

}  // namespace

std::string causeOf(const std::vector<LogLine>& lines) {
  CauseReader reader;
  for (const LogLine& line : lines) reader.read(line);
  if (!reader.cause().empty()) return reader.cause();
  if (lines.empty()) return "the call failed and logged nothing";
  return lines.back().tag + ": " + lines.back().message;
}

}  // namespace pcb::python
