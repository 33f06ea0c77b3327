#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "common/ScratchArena.h"

namespace pcb {
namespace {

TEST(ScratchArenaTest, BeforeReservationEveryRequestGoesToTheHeap) {
  ScratchArena arena(64);
  void* p = arena.allocate(8);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(arena.begin(), nullptr);
  arena.release(p);  // goes to free(); the sanitizer build would flag a bad release
}

TEST(ScratchArenaTest, BumpsWithoutRoundingAndNeverReusesReleasedBytes) {
  ScratchArena arena(64);
  arena.reserve();
  const char* begin = arena.begin();
  EXPECT_EQ(arena.end(), begin + 64);
  void* first = arena.allocate(3);
  void* second = arena.allocate(8);
  EXPECT_EQ(first, begin);
  EXPECT_EQ(second, begin + 3);
  arena.release(first);
  EXPECT_EQ(arena.allocate(1), begin + 11);
}

TEST(ScratchArenaTest, ARequestThatExactlyReachesTheEndIsStillServed) {
  ScratchArena arena(16);
  arena.reserve();
  EXPECT_EQ(arena.allocate(16), arena.begin());
  void* next = arena.allocate(1);
  EXPECT_FALSE(next >= arena.begin() && next < arena.end());
  arena.release(next);
}

TEST(ScratchArenaTest, AfterAnOverflowEvenSmallRequestsGoToTheHeap) {
  ScratchArena arena(16);
  arena.reserve();
  ASSERT_EQ(arena.allocate(10), arena.begin());
  void* overflow = arena.allocate(10);
  void* small = arena.allocate(1);
  for (void* p : {overflow, small}) {
    EXPECT_FALSE(p >= arena.begin() && p < arena.end());
    arena.release(p);
  }
}

TEST(ScratchArenaTest, RequestsAreAlignedToTheirElementType) {
  ScratchArena arena(256);
  arena.reserve();
  ASSERT_EQ(arena.allocate(3), arena.begin());
  for (std::size_t alignment : {4u, 8u, 16u}) {
    void* p = arena.allocate(8, alignment);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignment, 0u) << alignment;
    arena.allocate(1);
  }
}

TEST(ScratchArenaTest, AZeroSizedRegionSendsEverythingToTheHeap) {
  ScratchArena arena(0);
  arena.reserve();
  void* p = arena.allocate(4);
  EXPECT_EQ(arena.begin(), arena.end());
  EXPECT_NE(p, arena.begin());
  arena.release(p);
}

TEST(ScratchArenaTest, ParallelAllocationsNeverOverlap) {
  ScratchArena arena(1 << 20);
  arena.reserve();
  std::vector<std::vector<char*>> blocks(8);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 1000; ++i) {
        char* p = static_cast<char*>(arena.allocate(16, 8));
        std::fill(p, p + 16, static_cast<char>(t));
        blocks[t].push_back(p);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < 8; ++t) {
    for (char* p : blocks[t]) {
      for (int k = 0; k < 16; ++k) ASSERT_EQ(p[k], static_cast<char>(t));
    }
  }
  // A region smaller than a slab serves one thread; the others get heap blocks.
  for (const auto& list : blocks) {
    for (char* p : list) arena.release(p);
  }
}

TEST(ScratchArenaTest, AThreadsSmallRequestsFollowEachOtherUpToItsSlabsEnd) {
  ScratchArena arena(4 * ScratchArena::kSlabBytes);
  arena.reserve();
  constexpr std::size_t kBytes = 100;
  char* previous = static_cast<char*>(arena.allocate(kBytes));
  int newSlabs = 0;
  // About 5 MiB: at least one whole slab is used up on the way, wherever the
  // region starts, and no part of one is ever served twice.
  for (int i = 0; i < 50000; ++i) {
    char* next = static_cast<char*>(arena.allocate(kBytes));
    if (next == previous + kBytes) {
      previous = next;
      continue;
    }
    // A gap only where the request no longer fit: the new slab starts on a
    // large-page boundary right after the old one's end.
    SCOPED_TRACE(i);
    const auto at = reinterpret_cast<std::uintptr_t>(next);
    EXPECT_EQ(at % ScratchArena::kSlabBytes, 0u);
    EXPECT_GT(previous + 2 * kBytes, next);
    EXPECT_LT(previous + kBytes, next);
    previous = next;
    ++newSlabs;
  }
  EXPECT_GE(newSlabs, 2);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(arena.cursor()) % ScratchArena::kSlabBytes, 0u);
}

TEST(ScratchArenaTest, ALargeRequestTakesItsOwnPieceAndKeepsTheSlab) {
  ScratchArena arena(8 * ScratchArena::kSlabBytes);
  arena.reserve();
  char* small = static_cast<char*>(arena.allocate(10));
  const char* slabEnd = arena.cursor();
  char* large = static_cast<char*>(arena.allocate(ScratchArena::kDirectBytes, 16));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(large) % 16, 0u);
  EXPECT_GE(large, slabEnd);
  EXPECT_EQ(arena.cursor(), large + ScratchArena::kDirectBytes);
  EXPECT_EQ(arena.allocate(5), small + 10);
}

TEST(ScratchArenaTest, AnotherThreadStartsASlabOnTheNextLargePage) {
  ScratchArena arena(8 * ScratchArena::kSlabBytes);
  arena.reserve();
  arena.allocate(10);
  const char* firstSlabEnd = arena.cursor();
  char* other = nullptr;
  std::thread([&] { other = static_cast<char*>(arena.allocate(10)); }).join();
  EXPECT_EQ(other, firstSlabEnd);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(other) % ScratchArena::kSlabBytes, 0u);
  EXPECT_EQ(arena.cursor(), other + ScratchArena::kSlabBytes);
}

TEST(ScratchArenaTest, AnEmptyRequestGetsAnAddressItsReleaseIgnoresOrFrees) {
  for (std::size_t region : {0u, 1u, 16u}) {
    SCOPED_TRACE(region);
    ScratchArena arena(region);
    arena.reserve();
    arena.release(arena.allocate(region));
    void* empty = arena.allocate(0);
    ASSERT_NE(empty, nullptr);
    arena.release(empty);  // a region address would be ignored; the heap's is freed
  }
}

TEST(ScratchArenaTest, ASlabOfAnEarlierArenaIsNeverServedByALaterOne) {
  char* earlier = nullptr;
  {
    ScratchArena arena(1024);
    arena.reserve();
    earlier = static_cast<char*>(arena.allocate(8));
  }
  ScratchArena later(1024);
  later.reserve();
  EXPECT_EQ(later.allocate(8), later.begin());
  (void)earlier;
}

TEST(ScratchAllocatorTest, VectorsOfDoublesWorkThroughTheProcessArena) {
  scratchInit();
  ScratchVector<char> odd(3, 'a');
  ScratchVector<double> values;
  for (int i = 0; i < 100; ++i) values.push_back(i * 0.5);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(values.data()) % alignof(double), 0u);
  EXPECT_DOUBLE_EQ(values[99], 49.5);
}

}  // namespace
}  // namespace pcb
