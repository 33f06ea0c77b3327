/*
 * Checks the loop helpers by counting: each iteration leaves a mark in its own slot or on an
 * atomic counter, and the marks are read once the loop has returned. The cases cover counts below
 * one, failing iterations, nested loops and, on Linux, a child process too short of address space
 * to start threads. The last test counts live objects through one shared static counter, which has
 * to be back at zero after each round.
 */
#include <gtest/gtest.h>

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ParallelLoop.h"

namespace {

TEST(ParallelForTest, RunsEveryIterationOnce) {
  // Plain ints suffice because each index writes only its own element. A skipped index leaves 0
  // and a repeated one leaves 2, so both fail the check for 1.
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
      // Throws at 7, 57, 107 and 157. Whichever thread fails first in time, the error raised must
      // be that of index 7.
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
                                  // An int is no std::exception, so this fails if the loop carries
                                  // only standard exceptions to the caller.
                                  if (i == 3) throw 42;
                                }),
               int);
}

#ifdef __linux__
// The address space the process has mapped, from /proc/self/statm.
rlim_t mappedBytes() {
  // The first number in statm is the total mapped size in pages. It stays 0 if the file cannot be
  // opened or parsed.
  unsigned long pages = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm != nullptr) {
    if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  return static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// In the child: 4 MB of address space left, too little for one more
// thread's stack; the loop runs on the calling thread, every iteration once,
// and raises the lowest failure.
void loopWithNoRoomForThreads() {
#ifndef PCB_TEST_UNDER_ASAN
  const rlim_t limit = mappedBytes() + (rlim_t(4) << 20);
  const rlimit space{limit, limit};
  setrlimit(RLIMIT_AS, &space);
#endif
  pcb::setLoopThreads(16);
  std::vector<int> hits(5000, 0);
  std::string raised;
  try {
    pcb::parallelFor(5000, [&](int i) {
      ++hits[i];
      if (i % 1000 == 999) throw std::runtime_error("iteration " + std::to_string(i));
    });
  } catch (const std::runtime_error& error) {
    raised = error.what();
  }
  const bool everyOnce = std::all_of(hits.begin(), hits.end(), [](int hit) { return hit == 1; });
  std::fprintf(stderr, "%s\n", everyOnce && raised == "iteration 999" ? "held" : "broken");
  // Leaves at once, without destructors or exit handlers. The parent checks both this code and the
  // word on stderr.
  std::_Exit(everyOnce && raised == "iteration 999" ? 0 : 1);
}

TEST(ParallelForTest, ALoopThatCannotStartItsThreadsRunsOnThoseItHas) {
  // The threadsafe style runs the test binary anew for the child, rather than going on in a fork
  // of a process that may already have threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(loopWithNoRoomForThreads(), testing::ExitedWithCode(0), "held");
}
#endif

TEST(ParallelForTest, ALoopInsideALoopRunsOnItsThread) {
  std::vector<int> hits(64 * 64, 0);
  // Each pair has its own slot: i = 2, j = 3 writes hits[131].
  pcb::parallelFor(64, [&](int i) { pcb::parallelFor(64, [&](int j) { ++hits[i * 64 + j]; }); });
  for (int hit : hits) EXPECT_EQ(1, hit);
}

// Counts the live blocks it owns, so a test sees every one freed exactly once.
struct Owner {
  static std::atomic<int> live;
  std::vector<int> block;
  Owner() = default;
  explicit Owner(int size) : block(size, 1) { ++live; }
  // The count moves with the block. The source is emptied so that its destructor does not count
  // the same block down again.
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
    // Sizes run from 1 to 13, never 0, because an empty block is not counted down.
    for (int i = 0; i < count; ++i) owners.emplace_back(1 + i % 13);
    ASSERT_EQ(count, Owner::live.load());
    pcb::clearInParallel(&owners);
    EXPECT_TRUE(owners.empty()) << count;
    EXPECT_EQ(0, Owner::live.load()) << count;
  }
}

}  // namespace
