#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "JobThreads.h"

namespace pcb {
namespace {

TEST(JobThreadsTest, RunsEveryJobOnce) {
  std::vector<std::atomic<int>> runs(9);
  runJobsOnThreads(9, [&](int job) { ++runs[static_cast<std::size_t>(job)]; });
  for (const std::atomic<int>& count : runs) EXPECT_EQ(count.load(), 1);
}

// Every job runs even when others fail, and the lowest failed job's
// exception is the one raised.
TEST(JobThreadsTest, RaisesTheLowestFailedJobAfterAllHaveRun) {
  std::atomic<int> finished{0};
  try {
    runJobsOnThreads(8, [&](int job) {
      ++finished;
      if (job == 5 || job == 2) throw std::runtime_error("job " + std::to_string(job));
    });
    FAIL() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "job 2");
  }
  EXPECT_EQ(finished.load(), 8);
}

TEST(JobThreadsTest, NoJobsRunsNothing) {
  bool ran = false;
  runJobsOnThreads(0, [&](int) { ran = true; });
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace pcb
