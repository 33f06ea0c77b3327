/*
 * Checks that a CallLog collects the lines logged between its construction and finish(), and that
 * its LogThreads mode decides whether lines of other threads count. The fixture writes lines
 * through Scribbet into a log file in a temporary folder, on the test's own thread or on a helper
 * that is joined at once, which fixes the order of the lines. Logs may also overlap, on two
 * threads or nested on one, and must not take lines from each other.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "findings/CallLog.h"
#include "scribbet/Scribbet.h"
#include "support/TempFolder.h"

namespace {

using pcb::tool::CallLog;
using pcb::tool::LogEntry;
using pcb::tool::LogThreads;

// The messages of `entries`, in order.
std::vector<std::string> messagesOf(const std::vector<LogEntry>& entries) {
  std::vector<std::string> messages;
  for (const LogEntry& entry : entries) messages.push_back(entry.message);
  return messages;
}

class CallLogTest : public ::testing::Test {
 protected:
  void put(const std::string& message) { Scribbet::put(logFile_, "CallLogTest", message); }
  // Writes `message` from a thread of its own and waits for it.
  void putOnAnotherThread(const std::string& message) {
    std::thread writer([this, message] { put(message); });
    writer.join();
  }

 private:
  // Must stay declared before logFile_, whose initializer calls folder_.file().
  pcbtest::TempFolder folder_;
  std::string logFile_ = folder_.file("test.log");
};

TEST_F(CallLogTest, EachModeCollectsTheLinesOfItsThreads) {
  struct Case {
    LogThreads threads;
    std::vector<std::string> collected;
  };
  const std::vector<Case> cases{
      {LogThreads::All, {"before the helper", "from a helper", "after the helper"}},
      {LogThreads::Calling, {"before the helper", "after the helper"}},
  };
  // The second round also shows that "after finish" of the first round does not leak into a new
  // log.
  for (const Case& c : cases) {
    put("before the log");
    CallLog log(c.threads);
    put("before the helper");
    putOnAnotherThread("from a helper");
    put("after the helper");
    const std::vector<LogEntry> entries = log.finish();
    put("after finish");
    EXPECT_EQ(messagesOf(entries), c.collected);
    for (const LogEntry& entry : entries) EXPECT_EQ(entry.tag, "CallLogTest");
    // finish() hands its lines over once; a second call gives an empty list.
    EXPECT_TRUE(log.finish().empty());
  }
}

TEST_F(CallLogTest, CallsOnTwoThreadsAtOnceEachGetTheirOwnLines) {
  std::vector<std::string> first;
  std::vector<std::string> second;
  const auto call = [this](const std::string& name, std::vector<std::string>* out) {
    CallLog log(LogThreads::Calling);
    for (int i = 0; i < 200; ++i) put(name + " " + std::to_string(i));
    *out = messagesOf(log.finish());
  };
  std::thread a(call, "first", &first);
  std::thread b(call, "second", &second);
  // Both joins must come before the checks, since the threads fill first and second through
  // pointers.
  a.join();
  b.join();
  ASSERT_EQ(first.size(), 200u);
  ASSERT_EQ(second.size(), 200u);
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(first[i], "first " + std::to_string(i));
    EXPECT_EQ(second[i], "second " + std::to_string(i));
  }
}

TEST_F(CallLogTest, TwoLogsOfOneThreadBothCollect) {
  CallLog outer(LogThreads::All);
  put("outer only");
  std::vector<LogEntry> inner;
  {
    CallLog nested(LogThreads::All);
    put("both");
    inner = nested.finish();
  }
  EXPECT_EQ(messagesOf(inner), std::vector<std::string>{"both"});
  EXPECT_EQ(messagesOf(outer.finish()), (std::vector<std::string>{"outer only", "both"}));
}

}  // namespace
