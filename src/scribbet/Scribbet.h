#pragma once

#include <string>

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
  // when missing. The line is in the file when the call returns.
  static void put(const std::string& file, const std::string& tag,
                  const std::string& message);

  // Writes into "DebugMessage/Tarnwick.log".
  static void put(const std::string& tag, const std::string& message);

  Scribbet& operator=(const Scribbet& other);
  Scribbet& operator=(Scribbet&& other);
};
