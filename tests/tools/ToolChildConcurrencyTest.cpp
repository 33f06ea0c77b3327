#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "findings/DataSetFleet.h"
#include "findings/ToolChild.h"

namespace {

using pcb::tool::ChildRun;

// The part a child plays: this very program, run again by the tests below
// with the role in its environment.
constexpr const char* kRoleVariable = "PCB_TOOL_CHILD_TEST_ROLE";
constexpr std::size_t kStreamBytes = 300000;

void setRole(const char* role) {
#ifdef _WIN32
  _putenv_s(kRoleVariable, role);
#else
  if (role[0] == '\0') {
    unsetenv(kRoleVariable);
  } else {
    setenv(kRoleVariable, role, 1);
  }
#endif
}

class ChildRole {
 public:
  explicit ChildRole(const char* role) { setRole(role); }
  ~ChildRole() { setRole(""); }
  ChildRole(const ChildRole&) = delete;
  ChildRole& operator=(const ChildRole&) = delete;
};

// Only this test runs in a child: the filter names it, and a second,
// unmatched pattern tells the children apart in what the test framework
// prints ("Note: Google Test filter = ...").
std::vector<std::string> childArguments(const std::string& mark) {
  return {"--gtest_filter=ToolChildConcurrencyTest.PlaysTheChild:" + mark};
}

std::size_t countOf(const std::string& text, char c) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
}

TEST(ToolChildConcurrencyTest, PlaysTheChild) {
  const char* role = std::getenv(kRoleVariable);
  if (role == nullptr || role[0] == '\0') GTEST_SKIP() << "played only in a child of this program";
  const std::string part = role;
  if (part == "abort") std::abort();
  if (part == "exit 5") std::_Exit(5);
  // Both streams fuller than a pipe holds, in turns: a parent reading one
  // to its end before the other would wait for ever.
  for (std::size_t written = 0; written < kStreamBytes; written += 1000) {
    std::fputs(std::string(1000, 'o').c_str(), stdout);
    std::fputs(std::string(1000, 'e').c_str(), stderr);
  }
  std::fflush(stdout);
}

TEST(ToolChildConcurrencyTest, ChildrenRunAtOnceAndKeepTheirOrderAndBothStreams) {
  const ChildRole role("write");
  std::vector<std::vector<std::string>> argumentLists;
  for (int i = 0; i < 8; ++i) argumentLists.push_back(childArguments("Child" + std::to_string(i)));
  std::vector<std::size_t> heard;
  const std::vector<ChildRun> runs = pcb::tool::runToolChildren(
      argumentLists, 3, [&heard](std::size_t finished, std::size_t total) {
        EXPECT_EQ(total, 8u);
        heard.push_back(finished);
      });
  ASSERT_EQ(runs.size(), 8u);
  EXPECT_EQ(heard, (std::vector<std::size_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  for (int i = 0; i < 8; ++i) {
    const ChildRun& run = runs[static_cast<std::size_t>(i)];
    ASSERT_TRUE(run.started) << run.startError;
    EXPECT_TRUE(run.exited && run.exitCode == 0) << run.endText() << "\n" << run.err;
    EXPECT_NE(run.out.find("Child" + std::to_string(i)), std::string::npos) << "child " << i;
    EXPECT_GE(countOf(run.out, 'o'), kStreamBytes);
    EXPECT_GE(countOf(run.err, 'e'), kStreamBytes);
  }
}

TEST(ToolChildConcurrencyTest, AChildThatFailsOrDiesSaysHowItEnded) {
  {
    const ChildRole role("exit 5");
    const ChildRun run = pcb::tool::runToolChild(childArguments("Failing"));
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_EQ(run.endText(), "exit code 5");
  }
  const ChildRole role("abort");
  const ChildRun run = pcb::tool::runToolChild(childArguments("Dying"));
  ASSERT_TRUE(run.started) << run.startError;
#ifdef _WIN32
  // The C runtime's abort ends the process with exit code 3.
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 3);
#else
  EXPECT_FALSE(run.exited);
  EXPECT_EQ(run.signal, SIGABRT);
  EXPECT_EQ(run.endText(), "signal " + std::to_string(SIGABRT));
#endif
}

TEST(ToolChildConcurrencyTest, NoMoreChildrenThanRunsAndAtLeastOneJob) {
  const ChildRole role("write");
  EXPECT_TRUE(pcb::tool::runToolChildren({}, 4).empty());
  const std::vector<ChildRun> runs = pcb::tool::runToolChildren({childArguments("Alone")}, 0);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_TRUE(runs[0].exited && runs[0].exitCode == 0) << runs[0].endText();
  EXPECT_GE(pcb::tool::coreCount(), 1u);
}

}  // namespace
