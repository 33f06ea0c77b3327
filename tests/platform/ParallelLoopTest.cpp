/*
 * Checks that parallelFor runs each index once, ignores counts below one and passes an exception
 * on to the caller, and that clearInParallel destroys the elements of a vector. Shared counters
 * are atomic because the loop bodies may run on several threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ParallelLoop.h"

namespace {

TEST(ParallelForTest, RunsEveryIterationOnce) {
  std::vector<int> hits(1000, 0);
  // Plain ints are enough here: each iteration touches only its own element, and a repeated index
  // would show up as 2.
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
      // Throws at 7, 57, 107 and 157. The error of 7 must win whichever thread fails first, and
      // the other iterations still run, giving 200 calls.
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
                                  // An int is not derived from std::exception, so a handler for
                                  // that class alone would miss it.
                                  if (i == 3) throw 42;
                                }),
               int);
}

// Counts the live blocks it owns, so a test sees every one freed exactly once.
struct Owner {
  static std::atomic<int> live;
  std::vector<int> block;
  Owner() = default;
  explicit Owner(int size) : block(size, 1) { ++live; }
  // Ownership moves without changing the count. The source is emptied explicitly, since a
  // non-empty block is what its destructor counts.
  Owner(Owner&& other) noexcept : block(std::move(other.block)) { other.block.clear(); }
  Owner& operator=(Owner&& other) noexcept {
    if (!block.empty()) --live;
    block = std::move(other.block);
    other.block.clear();
    return *this;
  }
  ~Owner() {
    if (!block.empty()) --live;
  }
};
std::atomic<int> Owner::live{0};

TEST(ClearInParallelTest, FreesEveryElementOnceAndLeavesTheVectorEmpty) {
  for (int count : {0, 1, 7, 5000}) {
    std::vector<Owner> owners;
    // Sizes run from 1 to 13 and are never 0, so each owner has a block and is counted.
    for (int i = 0; i < count; ++i) owners.emplace_back(1 + i % 13);
    ASSERT_EQ(count, Owner::live.load());
    pcb::clearInParallel(&owners);
    EXPECT_TRUE(owners.empty()) << count;
    EXPECT_EQ(0, Owner::live.load()) << count;
  }
}

}  // namespace
