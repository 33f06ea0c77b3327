/*
 * Reads back what a log file gained after a given moment. The constructor stores the file's size
 * as a byte offset, and entries() seeks there and splits each non-empty line into tag and message.
 */
#include "LogTail.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace pcb::tool {

namespace {

LogEntry parseLine(const std::string& line) {
  const std::size_t first = line.find('\t');
  const std::size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
  const std::size_t third = second == std::string::npos ? second : line.find('\t', second + 1);
  // With fewer than three tabs the whole line becomes the message, under an empty tag; tabs after
  // the third stay in the message.
  if (third == std::string::npos) return {"", line};
  return {line.substr(second + 1, third - second - 1), line.substr(third + 1)};
}

}  // namespace

LogTail::LogTail(std::string file) : file_(std::move(file)) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file_, error);
  // A file whose size cannot be read counts from 0, so one created later is read whole.
  start_ = error ? 0 : size;
}

std::vector<LogEntry> LogTail::entries() const {
  std::vector<LogEntry> entries;
  std::ifstream in(file_, std::ios::binary);
  if (!in) return entries;
  in.seekg(static_cast<std::streamoff>(start_));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) entries.push_back(parseLine(line));
  }
  return entries;
}

}  // namespace pcb::tool
