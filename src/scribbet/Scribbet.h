#pragma once

#include <functional>
#include <string>

#include "../platform/LibraryExport.h"
#include "ScribbetExport.h"

// The station's logging library. The three-argument `put` belongs to the
// logging library itself (libScribbet); the two-argument `put` and the
// assignments are exported by PCBOfflineData and write into its fixed log
// file.
//
// Thread-safety: `put` may be called from any thread at once; lines of one
// thread appear in the order of its calls. `put` never throws and returns
// normally even when the file cannot be written.
class Scribbet {
 public:
  // Appends one line "<local time with ms>\t<thread id>\t<tag>\t<message>" to
  // `file`, resolved against the working directory; its folder is created
  // when missing. The line is in the file when the call returns, written in
  // one piece, so lines of several threads or processes never mix. The file
  // stays open between lines; a file removed or replaced by someone else is
  // reopened at the next line. A name that is no regular file (a FIFO, a
  // device), or that cannot be opened at once, drops the line without
  // waiting; the sinks still receive it.
  SCRIBBET_EXPORT static void put(const std::string& file, const std::string& tag,
                                  const std::string& message);

  // Writes into "DebugMessage/Tarnwick.log".
  PCBOFFLINEDATA_EXPORT static void put(const std::string& tag, const std::string& message);

  // Receives the tag and message of every line, on the thread that writes
  // it, after the line is in the file (also when the file cannot be
  // written). Must be quick; what it throws is swallowed. A line the sink
  // logs itself goes to the file but to no sink.
  // REQUIRES: the sink does not call addSink or removeSink.
  using Sink = std::function<void(const std::string& tag, const std::string& message)>;

  // Registers a sink in addition to the file and returns its id for
  // removeSink. Thread-safe; a line being written while a sink is added or
  // removed may or may not reach it.
  SCRIBBET_EXPORT static int addSink(Sink sink);
  // Unregisters a sink; when it returns, no call of that sink runs any more.
  SCRIBBET_EXPORT static void removeSink(int id);

  // Names the folder every log file is written to instead of the folder in
  // its name (the file name is kept: "DebugMessage/Tarnwick.log" becomes
  // "<folder>/Tarnwick.log"); the folder is created when missing. Without a
  // folder named by this call (or after an empty one), the environment
  // variable PCB_LOG_FOLDER, when set and not empty, serves as that folder;
  // it is read at every line. Thread-safe.
  SCRIBBET_EXPORT static void setLogFolder(const std::string& folder);

  PCBOFFLINEDATA_EXPORT Scribbet& operator=(const Scribbet& other);
  PCBOFFLINEDATA_EXPORT Scribbet& operator=(Scribbet&& other);
};
