#include "scribbet/Scribbet.h"

#include <algorithm>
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
// texts of OpenCV end with one. Returns `text` itself when it has none, else
// `trimmed` holding it without them.
const std::string& withoutTrailingLineBreaks(const std::string& text, std::string* trimmed) {
  std::size_t end = text.size();
  while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r')) --end;
  if (end == text.size()) return text;
  trimmed->assign(text, 0, end);
  return *trimmed;
}

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

// One event is one line of the file, whose fields are split by tabs: a line
// break, a tab or another control character inside the text is written as a
// visible escape (a backslash and n, r, t or xHH), so a name holding one can
// neither split the event nor forge another. Backslashes stay as they are:
// the library's path texts are full of them. Appends the field to `line`.
void appendOneLineField(const std::string& text, std::string* line) {
  for (const char character : text) {
    const unsigned char c = static_cast<unsigned char>(character);
    if (c == '\n') {
      *line += "\\n";
    } else if (c == '\r') {
      *line += "\\r";
    } else if (c == '\t') {
      *line += "\\t";
    } else if (isControl(c)) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      *line += escape;
    } else {
      *line += character;
    }
  }
}

// The same, the whole text at once when it holds nothing to escape, as
// nearly every text does.
void appendField(const std::string& text, std::string* line) {
  const bool plain = std::none_of(text.begin(), text.end(),
                                  [](char c) { return isControl(static_cast<unsigned char>(c)); });
  if (plain) {
    line->append(text);
  } else {
    appendOneLineField(text, line);
  }
}

// The event as one line of the file: time, thread, tag and message.
std::string fileLineOf(const std::string& tag, const std::string& message) {
  const std::string_view thread = pcb::currentThreadId();
  std::string line = pcb::localTimeWithMilliseconds();
  line.reserve(line.size() + thread.size() + tag.size() + message.size() + 4);
  line += '\t';
  line += thread;
  line += '\t';
  appendField(tag, &line);
  line += '\t';
  appendField(message, &line);
  line += '\n';
  return line;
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
  // Initialisation of a local static is thread-safe, so two threads logging their first lines at
  // once still get the same state.
  static LogState* const instance = new LogState;
  return *instance;
}

}  // namespace

int Scribbet::addSink(Sink sink) { return state().sinks.add(std::move(sink)); }

void Scribbet::removeSink(int id) { state().sinks.remove(id); }

void Scribbet::setLogFolder(const std::string& folder) { state().folder.set(folder); }

void Scribbet::put(const std::string& file, const std::string& tag, const std::string& message) {
  try {
    std::string trimmedTag;
    std::string trimmedMessage;
    const std::string& eventTag = withoutTrailingLineBreaks(tag, &trimmedTag);
    const std::string& eventMessage = withoutTrailingLineBreaks(message, &trimmedMessage);
    const std::string line = fileLineOf(eventTag, eventMessage);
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
