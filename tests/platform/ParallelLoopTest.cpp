#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ParallelLoop.h"

namespace {

TEST(ParallelForTest, RunsEveryIterationOnce) {
  std::vector<int> hits(1000, 0);
  pcb::parallelFor(1000, [&](int i) { ++hits[i]; });
  for (int hit : hits) EXPECT_EQ(1, hit);
}

TEST(ParallelForTest, NoIterationsForACountBelowOne) {
  std::atomic<int> calls{0};
  pcb::parallelFor(0, [&](int) { ++calls; });
  pcb::parallelFor(-5, [&](int) { ++calls; });
  EXPECT_EQ(0, calls.load());
}

TEST(ParallelForTest, TheLowestFailedIterationIsRaisedAfterAllHaveRun) {
  std::atomic<int> calls{0};
  try {
    pcb::parallelFor(200, [&](int i) {
      ++calls;
      if (i % 50 == 7) throw std::runtime_error("iteration " + std::to_string(i));
    });
    FAIL() << "nothing was raised";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ("iteration 7", error.what());
  }
  EXPECT_EQ(200, calls.load());
}

TEST(ParallelForTest, ExceptionsOfAnyTypeAreCarriedOut) {
  EXPECT_THROW(pcb::parallelFor(4,
                                [](int i) {
                                  if (i == 3) throw 42;
                                }),
               int);
}

}  // namespace
