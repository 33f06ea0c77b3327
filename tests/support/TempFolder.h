#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace pcbtest {

// A fresh folder under the system's temporary folder, removed with its
// content when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Absolute path with '/' separators, no trailing slash.
  const std::string& path() const { return path_; }
  // path() + "/" + relative.
  std::string file(const std::string& relative) const;

 private:
  std::string path_;
};

struct LogLine {
  std::string tag;
  std::string message;
  bool operator==(const LogLine& other) const {
    return tag == other.tag && message == other.message;
  }
};

inline std::ostream& operator<<(std::ostream& out, const LogLine& line) {
  return out << '{' << line.tag << " | " << line.message << '}';
}

// Makes a fresh temporary folder the working folder for the object's life, so
// the library's relative log file "DebugMessage/Tarnwick.log" lands there.
class ScopedWorkingFolder {
 public:
  ScopedWorkingFolder();
  ~ScopedWorkingFolder();

  const TempFolder& folder() const { return folder_; }
  std::string logFile() const { return folder_.file("DebugMessage/Tarnwick.log"); }

  // The lines of the log file written since the previous call (all of them
  // on the first call).
  std::vector<LogLine> newLogLines();

 private:
  TempFolder folder_;
  std::string previous_;
  std::size_t logLinesSeen_ = 0;
};

// Tag and message of every line of a log file (missing file: no lines).
std::vector<LogLine> readLogLines(const std::string& logFile);

// The library's path text of a native path: every '/' doubled into "\\".
std::string pathTextOf(const std::string& nativePath);

// Writes `content` (any bytes) to `path`, creating its folders.
void writeTextFile(const std::string& path, const std::string& content);

// Every byte of the file at `path`; empty when it cannot be read.
std::string readFileBytes(const std::string& path);

// Sets the last write time of `path` to `seconds` past its current one.
void shiftWriteTime(const std::string& path, int seconds);

// Writes `content` to `path` with a write time of `nanoseconds` into one
// fixed second, so that two such writes differ below the second alone.
void writeTextFileWithinOneSecond(const std::string& path, const std::string& content,
                                  long nanoseconds);

}  // namespace pcbtest
