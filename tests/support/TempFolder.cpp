/*
 * Gives tests a throwaway folder, a way to work inside one, and helpers that write, read and date
 * files. ScopedWorkingFolder owns a TempFolder and enters it for its lifetime. Its newLogLines
 * parses the whole log again through readLogLines and returns what lies past the count it keeps.
 */
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "common/PathText.h"
#include "support/SystemFiles.h"

namespace fs = std::filesystem;

namespace pcbtest {

TempFolder::TempFolder()
    : path_(makeFreshFolder(fs::temp_directory_path().generic_u8string(), "pcbod-")) {}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // A folder whose owner rights a test took away could not be emptied. Only the top folder gets
  // them back here.
  fs::permissions(fs::u8path(path_), fs::perms::owner_all, fs::perm_options::add, ignored);
  removeTree(path_);
}

std::string TempFolder::file(const std::string& relative) const { return path_ + "/" + relative; }

ScopedWorkingFolder::ScopedWorkingFolder() : previous_(fs::current_path().u8string()) {
  fs::current_path(fs::u8path(folder_.path()));
}

ScopedWorkingFolder::~ScopedWorkingFolder() {
  std::error_code ignored;
  // This runs before the member folder_ is destroyed, so the folder is no longer the working
  // folder when it is removed, which Windows would refuse.
  fs::current_path(fs::u8path(previous_), ignored);
}

std::vector<LogLine> ScopedWorkingFolder::newLogLines() {
  const std::vector<LogLine> lines = readLogLines(logFile());
  // With 5 lines seen and 8 in the file, the last 3 are returned. If the file became shorter, the
  // minimum keeps the start within the list and the result is empty.
  const std::size_t first = std::min(logLinesSeen_, lines.size());
  logLinesSeen_ = lines.size();
  return std::vector<LogLine>(lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end());
}

std::vector<LogLine> readLogLines(const std::string& logFile) {
  std::vector<LogLine> lines;
  std::ifstream in(fs::u8path(logFile), std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    // time \t thread \t tag \t message
    const std::size_t first = line.find('\t');
    const std::size_t second = line.find('\t', first + 1);
    const std::size_t third = line.find('\t', second + 1);
    if (third == std::string::npos) continue;
    // Tabs after the third stay in the message: with | for a tab, 10|7|INFO|a|b gives the tag INFO
    // and the message a|b.
    lines.push_back({line.substr(second + 1, third - second - 1), line.substr(third + 1)});
  }
  return lines;
}

std::string pathTextOf(const std::string& nativePath) { return pcb::toWindowsPath(nativePath); }

void writeTextFile(const std::string& path, const std::string& content) {
  fs::create_directories(fs::u8path(path).parent_path());
  std::ofstream out(fs::u8path(path), std::ios::binary | std::ios::trunc);
  out << content;
}

std::string readFileBytes(const std::string& path) {
  std::ifstream in(fs::u8path(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void shiftWriteTime(const std::string& path, int seconds) {
  if (!moveWriteTime(path, seconds))
    throw std::runtime_error("cannot move the write time of " + path);
}

void writeTextFileWithinOneSecond(const std::string& path, const std::string& content,
                                  long nanoseconds) {
  writeTextFile(path, content);
  // The time is set after the write, which would otherwise replace it. On failure ASSERT_TRUE
  // leaves only this helper, and the calling test runs on.
  ASSERT_TRUE(setWriteTime(path, 1700000000, nanoseconds));
}

}  // namespace pcbtest
