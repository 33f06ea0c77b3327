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

std::string causeOf(const std::vector<LogLine>& lines) {
  const tool::FailureCause cause = tool::causeInLog(lines);
  if (!cause.message.empty()) return cause.message;
  if (lines.empty()) return "the call failed and logged nothing";
  return lines.back().tag + ": " + lines.back().message;
}

}  // namespace pcb::python
