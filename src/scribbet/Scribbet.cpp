#include "scribbet/Scribbet.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

#include "scribbet/LineStamp.h"
#include "scribbet/LogAppender.h"
#include "scribbet/LogFolder.h"
#include "scribbet/SinkRegistry.h"

namespace {

// A trailing line break ends a text rather than belongs to it: exception
// texts of OpenCV end with one.
std::string withoutTrailingLineBreaks(const std::string& text) {
  std::size_t end = text.size();
  while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r')) --end;
  return text.substr(0, end);
}

// One event is one line of the file, whose fields are split by tabs: a line
// break, a tab or another control character inside the text is written as a
// visible escape (a backslash and n, r, t or xHH), so a name holding one can
// neither split the event nor forge another. Backslashes stay as they are:
// the library's path texts are full of them.
std::string oneLineField(const std::string& text) {
  std::string field;
  field.reserve(text.size());
  for (const char character : text) {
    const unsigned char c = static_cast<unsigned char>(character);
    if (c == '\n') {
      field += "\\n";
    } else if (c == '\r') {
      field += "\\r";
    } else if (c == '\t') {
      field += "\\t";
    } else if (c < 0x20 || c == 0x7f) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      field += escape;
    } else {
      field += character;
    }
  }
  return field;
}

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
    const std::string eventTag = withoutTrailingLineBreaks(tag);
    const std::string eventMessage = withoutTrailingLineBreaks(message);
    const std::string line = pcb::localTimeWithMilliseconds() + '\t' + pcb::currentThreadId() +
                             '\t' + oneLineField(eventTag) + '\t' + oneLineField(eventMessage) +
                             '\n';
    LogState& log = state();
    const std::string target = log.folder.resolve(file);
    {
      std::lock_guard<std::mutex> guard(log.writeMutex);
      log.appender.append(target, line);
    }
    // A sink sees the event's own texts: the escapes are the file's way of
    // keeping it on one line, and a reader in the process needs none.
    log.sinks.deliver(eventTag, eventMessage);
  } catch (...) {
    // Logging must never disturb the caller.
  }
}
