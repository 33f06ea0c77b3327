/*
 * Redirects standard output at the descriptor level to a temporary file, so text written through
 * std::cout, stdio or the descriptor itself is caught alike. The constructor swaps the descriptor;
 * the destructor restores it, reads the file and appends its lines to one process-wide list.
 * takeLibraryDiagnostics empties that list, so the text of a diversion can be taken only after its
 * object is destroyed.
 */
#include "LibraryOutput.h"

#include <cstdio>
#include <iostream>
#include <mutex>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace pcb::tool {

namespace {

// The descriptor calls of this unit, named as on both systems.
#ifdef _WIN32
int duplicate(int fd) { return _dup(fd); }
int duplicateOnto(int fd, int target) { return _dup2(fd, target); }
int closeDescriptor(int fd) { return _close(fd); }
int descriptorOf(std::FILE* file) { return _fileno(file); }
constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

// The C runtime's tmpfile() creates its file in the root folder of the
// drive, which a station's user may not write to: the file goes in the
// user's temporary folder, removed when it is closed.
std::FILE* anonymousFile() {
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH) return nullptr;
  wchar_t path[MAX_PATH];
  // With 0 as its number the call creates the file as well as naming it, which is why a failed
  // open has to delete it.
  if (GetTempFileNameW(folder, L"pcb", 0, path) == 0) return nullptr;
  std::FILE* file = _wfopen(path, L"w+bTD");
  if (file == nullptr) DeleteFileW(path);
  return file;
}
#else
int duplicate(int fd) { return ::dup(fd); }
int duplicateOnto(int fd, int target) { return ::dup2(fd, target); }
int closeDescriptor(int fd) { return ::close(fd); }
int descriptorOf(std::FILE* file) { return ::fileno(file); }
constexpr int kStandardOutput = STDOUT_FILENO;
constexpr int kStandardError = STDERR_FILENO;
std::FILE* anonymousFile() { return std::tmpfile(); }
#endif

// State shared by all diversions: depth counts the live LibraryOutput objects, and the mutex
// guards both it and the lines.
struct Diverted {
  std::mutex mutex;
  int depth = 0;
  std::vector<std::string> lines;
};

Diverted& diverted() {
  static Diverted state;
  return state;
}

// Buffered text goes to whatever the descriptor refers to when it is flushed, so this has to run
// before the descriptor is switched.
void flushStandardOutput() {
  std::cout.flush();
  std::fflush(stdout);
}

std::string contentOf(std::FILE* file) {
  std::string text;
  // The descriptor put in place of standard output shares this file's position, which the writes
  // left at the end.
  std::rewind(file);
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
    text.append(buffer, got);
  }
  return text;
}

// A final line without a break is kept and a closing break adds no empty line: "a\n\nb\n" gives
// "a", "" and "b".
void keepLines(const std::string& text, std::vector<std::string>* lines) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines->push_back(std::move(line));
    start = end + 1;
  }
}

}  // namespace

LibraryOutput::LibraryOutput() {
  Diverted& state = diverted();
  {
    const std::lock_guard<std::mutex> hold(state.mutex);
    // A nested object only counts itself; its saved_ stays -1, so its destructor leaves the
    // descriptors alone.
    if (state.depth++ > 0) return;
  }
  flushStandardOutput();
  saved_ = duplicate(kStandardOutput);
  if (saved_ < 0) return;
  std::FILE* file = anonymousFile();
  if (file != nullptr && duplicateOnto(descriptorOf(file), kStandardOutput) >= 0) {
    file_ = file;
    return;
  }
  if (file != nullptr) std::fclose(file);
  // Without a file to keep them in, the lines go where the tool's own
  // messages go: the document on standard output stays whole.
  if (duplicateOnto(kStandardError, kStandardOutput) < 0) {
    closeDescriptor(saved_);
    saved_ = -1;
  }
}

LibraryOutput::~LibraryOutput() {
  Diverted& state = diverted();
  if (saved_ >= 0) {
    // Flushing first sends the library's last buffered text to the file; after the restore it
    // would land in the tool's document.
    flushStandardOutput();
    duplicateOnto(saved_, kStandardOutput);
    closeDescriptor(saved_);
    if (std::FILE* file = static_cast<std::FILE*>(file_)) {
      const std::string text = contentOf(file);
      std::fclose(file);
      const std::lock_guard<std::mutex> hold(state.mutex);
      keepLines(text, &state.lines);
    }
  }
  // The earlier lock ended with its block, so the mutex is not taken twice.
  const std::lock_guard<std::mutex> hold(state.mutex);
  --state.depth;
}

std::vector<std::string> takeLibraryDiagnostics() {
  Diverted& state = diverted();
  const std::lock_guard<std::mutex> hold(state.mutex);
  std::vector<std::string> lines;
  lines.swap(state.lines);
  return lines;
}

void writeLeftoverDiagnostics(std::ostream& out) {
  for (const std::string& line : takeLibraryDiagnostics()) out << line << '\n';
  out.flush();
}

}  // namespace pcb::tool
