#include "scribbet/Scribbet.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <thread>
#include <vector>

#include "support/TempFolder.h"

namespace {

std::vector<std::string> rawLines(const std::string& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(ScribbetTest, WritesTimeThreadTagAndMessageAndCreatesTheFolder) {
  pcbtest::ScopedWorkingFolder work;
  Scribbet::put("DebugMessage/Tarnwick.log", "loadReferenceData", "file is alerady loaded");
  Scribbet::put("tag", "");
  const auto lines = rawLines(work.logFile());
  ASSERT_EQ(lines.size(), 2u);
  // "YYYY-MM-DD hh:mm:ss.mmm" TAB thread TAB tag TAB message
  const std::string& line = lines[0];
  ASSERT_GT(line.size(), 24u);
  EXPECT_EQ(line.substr(4, 1) + line.substr(7, 1) + line.substr(10, 1) + line.substr(13, 1) +
                line.substr(16, 1) + line.substr(19, 1) + line.substr(23, 1),
            "-- ::.\t")
      << line;
  EXPECT_NE(line.find("\tloadReferenceData\tfile is alerady loaded", 24), std::string::npos) << line;
  EXPECT_EQ(pcbtest::readLogLines(work.logFile())[1], (pcbtest::LogLine{"tag", ""}));
}

TEST(ScribbetTest, ConcurrentCallersNeverInterleaveWithinALine) {
  pcbtest::ScopedWorkingFolder work;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 50; ++i) Scribbet::put("t" + std::to_string(t), std::string(200, 'x'));
    });
  }
  for (auto& thread : threads) thread.join();
  const auto lines = pcbtest::readLogLines(work.logFile());
  ASSERT_EQ(lines.size(), 400u);
  for (const auto& line : lines) EXPECT_EQ(line.message, std::string(200, 'x'));
}

TEST(ScribbetTest, ReturnsNormallyWhenTheFileCannotBeWritten) {
  pcbtest::ScopedWorkingFolder work;
  // A folder in the way of the log file makes every open fail.
  ::mkdir("DebugMessage", 0755);
  ::mkdir("DebugMessage/Tarnwick.log", 0755);
  Scribbet::put("tag", "message");
  SUCCEED();
}

}  // namespace
