#include "scribbet/Scribbet.h"

#include <mutex>
#include <utility>

#include "scribbet/LineStamp.h"
#include "scribbet/LogAppender.h"
#include "scribbet/LogFolder.h"
#include "scribbet/SinkRegistry.h"

namespace {

// The process-wide state is never destroyed: objects destroyed at exit may
// still log from their destructors.
struct LogState {
  std::mutex writeMutex;
  pcb::LogAppender appender;
  pcb::LogFolder folder;
  pcb::SinkRegistry sinks;
};

LogState& state() {
  static LogState* const instance = new LogState;
  return *instance;
}

}  // namespace

int Scribbet::addSink(Sink sink) { return state().sinks.add(std::move(sink)); }

void Scribbet::removeSink(int id) { state().sinks.remove(id); }

void Scribbet::setLogFolder(const std::string& folder) { state().folder.set(folder); }

void Scribbet::put(const std::string& file, const std::string& tag, const std::string& message) {
  try {
    const std::string line = pcb::localTimeWithMilliseconds() + '\t' + pcb::currentThreadId() +
                             '\t' + tag + '\t' + message + '\n';
    LogState& log = state();
    const std::string target = log.folder.resolve(file);
    {
      std::lock_guard<std::mutex> guard(log.writeMutex);
      log.appender.append(target, line);
    }
    log.sinks.deliver(tag, message);
  } catch (...) {
    // Logging must never disturb the caller.
  }
}
