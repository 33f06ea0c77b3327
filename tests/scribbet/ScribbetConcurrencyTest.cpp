/*
 * Logs through Scribbet::put from several threads at once, then compares the log file, and in one
 * test a sink's collected lines, with what was sent. Every thread is joined before anything is
 * read back, so the counts are final.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "scribbet/CollectingSink.h"
#include "scribbet/Scribbet.h"
#include "support/TempFolder.h"

namespace {

TEST(ScribbetConcurrencyTest, ConcurrentCallersNeverInterleaveWithinALine) {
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

TEST(ScribbetConcurrencyTest, ConcurrentCallersWithASinkSetDeliverEveryLineInTheirOrder) {
  pcbtest::ScopedWorkingFolder work;
  pcbtest::CollectingSink sink;
  constexpr int kLines = 500;
  std::vector<std::thread> threads;
  for (const std::string tag : {"first", "second"}) {
    threads.emplace_back([tag] {
      for (int i = 0; i < kLines; ++i) Scribbet::put(tag, std::to_string(i));
    });
  }
  for (auto& thread : threads) thread.join();
  std::map<std::string, int> next;
  for (const auto& line : sink.lines()) {
    // A tag's entry starts at 0 and steps once per line, so a lost, doubled or swapped line within
    // a tag breaks the match. How the two tags mix is left open.
    EXPECT_EQ(line.message, std::to_string(next[line.tag]++)) << line;
  }
  EXPECT_EQ(next, (std::map<std::string, int>{{"first", kLines}, {"second", kLines}}));
  EXPECT_EQ(pcbtest::readLogLines(work.logFile()).size(), 2u * kLines);
}

}  // namespace
