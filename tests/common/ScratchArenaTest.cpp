#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <thread>
#include <vector>

#include "common/ScratchArena.h"

namespace pcb {
namespace {

constexpr std::size_t kChunk = ScratchArena::kSlabBytes;
constexpr std::ptrdiff_t kHeap = -1;

bool inRegion(const ScratchArena& arena, const void* p) {
  return p >= arena.begin() && p < arena.end();
}

// Where a block lies: its offset from the region's start, or kHeap.
std::ptrdiff_t placeOf(const ScratchArena& arena, const void* p) {
  return inRegion(arena, p) ? static_cast<const char*>(p) - arena.begin() : kHeap;
}

// One step of a scenario: allocate block `block` (bytes > 0) and expect it at
// `at`, or release it (bytes == 0).
struct Step {
  int block;
  std::size_t bytes;
  std::ptrdiff_t at;
  std::size_t alignment = 1;
};

Step release(int block) { return {block, 0, 0}; }

struct Scenario {
  const char* name;
  std::size_t regionBytes;
  std::vector<Step> steps;
};

// Runs on a thread of its own, so that no slab of an earlier test is there.
void runScenario(const Scenario& scenario) {
  ScratchArena arena(scenario.regionBytes);
  arena.reserve();
  ASSERT_EQ(reinterpret_cast<std::uintptr_t>(arena.begin()) % kChunk, 0u);
  std::map<int, void*> live;
  for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
    const Step& step = scenario.steps[i];
    SCOPED_TRACE(testing::Message() << "step " << i << ", block " << step.block);
    if (step.bytes == 0) {
      arena.release(live.at(step.block));
      live.erase(step.block);
      continue;
    }
    void* p = arena.allocate(step.bytes, step.alignment);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % step.alignment, 0u);
    EXPECT_EQ(placeOf(arena, p), step.at);
    live[step.block] = p;
  }
  for (const auto& block : live) arena.release(block.second);
}

const std::size_t kSmall = ScratchArena::kDirectBytes - 1;

// Blocks 0 to 7 of kSmall bytes one after the other from the region's start:
// a chunk too full for one more.
std::vector<Step> eightSmallBlocks() {
  std::vector<Step> steps;
  for (int block = 0; block < 8; ++block) {
    steps.push_back({block, kSmall, static_cast<std::ptrdiff_t>(block * kSmall)});
  }
  return steps;
}

// The releases of blocks first to last.
std::vector<Step> releases(int first, int last) {
  std::vector<Step> steps;
  for (int block = first; block <= last; ++block) steps.push_back(release(block));
  return steps;
}

std::vector<Step> joined(std::initializer_list<std::vector<Step>> parts) {
  std::vector<Step> steps;
  for (const std::vector<Step>& part : parts) steps.insert(steps.end(), part.begin(), part.end());
  return steps;
}

const Scenario kScenarios[] = {
    {"a slab bumps without rounding and keeps released bytes while it carves",
     64,
     {{0, 3, 0}, {1, 8, 3}, release(0), {2, 1, 11}}},
    {"a request that exactly reaches the end is still served", 16, {{0, 16, 0}, {1, 1, kHeap}}},
    {"once a request does not fit, even small ones go to the heap",
     16,
     {{0, 10, 0}, {1, 10, kHeap}, {2, 1, kHeap}}},
    {"a chunk whose blocks are all released stays taken while its slab carves",
     2 * kChunk,
     {{0, 100, 0}, release(0), {1, 2 * kChunk, kHeap}, {2, 100, 100}}},
    {"a chunk comes back when its slab is given up with no block left in it", kChunk,
     joined({eightSmallBlocks(), releases(0, 7), {{8, kSmall, 0}}})},
    {"a given-up slab with a block still in it comes back with that block's release", kChunk,
     joined({eightSmallBlocks(),
             {{8, kSmall, kHeap}, {9, 10, kHeap}, release(0), {10, 10, kHeap}},
             releases(1, 6),
             {{11, 10, kHeap}, release(7), {12, 10, 0}}})},
    {"large requests take whole chunks, the lowest run that is free",
     6 * kChunk,
     {{0, 100, 0},
      {1, kChunk + kChunk / 2, kChunk},
      {2, ScratchArena::kDirectBytes, 3 * kChunk},
      release(1),
      {3, 2 * kChunk, kChunk},
      {4, 3 * kChunk, kHeap},
      release(2),
      release(3),
      {5, 3 * kChunk, kChunk},
      {6, 10, 100}}},
    {"a request beyond the short last chunk goes to the heap",
     kChunk + kChunk / 2,
     {{0, kChunk + kChunk / 4, 0},
      {1, 100, kHeap},
      release(0),
      {2, 100, 0},
      {3, kChunk / 2 + 1, kHeap},
      {4, kChunk / 2, kChunk}}},
    {"alignments up to a chunk are served from the region",
     4 * kChunk,
     {{0, 3, 0},
      {1, 8, 64, 64},
      {2, 8, 4096, 4096},
      {3, 100000, 65536, 65536},
      {4, ScratchArena::kDirectBytes, kChunk, kChunk},
      {5, 8, kHeap, 2 * kChunk},
      {6, ScratchArena::kDirectBytes, kHeap, 2 * kChunk},
      {7, 1, 65536 + 100000}}},
};

TEST(ScratchArenaTest, Scenarios) {
  for (const Scenario& scenario : kScenarios) {
    SCOPED_TRACE(scenario.name);
    std::thread([&scenario] { runScenario(scenario); }).join();
  }
}

TEST(ScratchArenaTest, BeforeReservationEveryRequestGoesToTheHeap) {
  ScratchArena arena(64);
  void* p = arena.allocate(8);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(arena.begin(), nullptr);
  EXPECT_EQ(arena.bytesInUse(), 0u);
  EXPECT_FALSE(arena.pin(p));
  arena.release(p);  // goes to free(); the sanitizer build would flag a bad release
}

TEST(ScratchArenaTest, AZeroSizedRegionSendsEverythingToTheHeap) {
  ScratchArena arena(0);
  arena.reserve();
  void* small = arena.allocate(4);
  void* large = arena.allocate(3 * kChunk, 64);
  EXPECT_EQ(arena.begin(), arena.end());
  for (void* p : {small, large}) {
    EXPECT_FALSE(inRegion(arena, p));
    EXPECT_FALSE(arena.pin(p));
    arena.release(p);
  }
  EXPECT_EQ(arena.bytesInUse(), 0u);
}

TEST(ScratchArenaTest, AThreadsSmallRequestsFollowEachOtherUpToItsSlabsEnd) {
  ScratchArena arena(4 * kChunk);
  arena.reserve();
  constexpr std::size_t kBytes = 100;
  std::vector<void*> blocks{arena.allocate(kBytes)};
  char* previous = static_cast<char*>(blocks[0]);
  int newSlabs = 0;
  // About 5 MiB: two whole slabs are used up on the way, and no part of one
  // is ever served twice.
  for (int i = 0; i < 50000; ++i) {
    char* next = static_cast<char*>(arena.allocate(kBytes));
    blocks.push_back(next);
    if (next == previous + kBytes) {
      previous = next;
      continue;
    }
    // A gap only where the request no longer fit: the new slab is the next
    // chunk, which starts on a large page right after the old one's end.
    SCOPED_TRACE(i);
    const auto at = reinterpret_cast<std::uintptr_t>(next);
    EXPECT_EQ(at % kChunk, 0u);
    EXPECT_GT(previous + 2 * kBytes, next);
    EXPECT_LT(previous + kBytes, next);
    previous = next;
    ++newSlabs;
  }
  EXPECT_EQ(newSlabs, 2);
  EXPECT_EQ(arena.bytesInUse(), 3 * kChunk);
  for (void* p : blocks) arena.release(p);
  // The slab still carving keeps its chunk.
  EXPECT_EQ(arena.bytesInUse(), kChunk);
  EXPECT_EQ(arena.peakBytesInUse(), 3 * kChunk);
}

TEST(ScratchArenaTest, AnotherThreadStartsASlabOnTheNextLargePage) {
  ScratchArena arena(8 * kChunk);
  arena.reserve();
  arena.release(arena.allocate(10));
  char* other = nullptr;
  std::thread([&] { other = static_cast<char*>(arena.allocate(10)); }).join();
  EXPECT_EQ(other, arena.begin() + kChunk);
  // The ended thread's slab is kept for the next thread, so stays in use.
  EXPECT_EQ(arena.bytesInUse(), 2 * kChunk);
  arena.release(other);
}

// What a set of lists does over reloads: allocated, released together, and
// allocated again. The region holds one set: with its memory used again, every
// round is served from it, at the same addresses.
TEST(ScratchArenaTest, ReleasedChunksServeTheNextRoundAtTheSameAddresses) {
  std::thread([] {
    constexpr std::size_t kBlock = 1024;  // a chunk holds a whole number of them
    constexpr std::size_t kBlocks = 3 * kChunk / kBlock;
    ScratchArena arena(3 * kChunk);
    arena.reserve();
    std::vector<void*> first;
    for (std::size_t i = 0; i < kBlocks; ++i) first.push_back(arena.allocate(kBlock, 8));
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(round);
      for (void* p : first) arena.release(p);
      for (std::size_t i = 0; i < kBlocks; ++i) {
        void* p = arena.allocate(kBlock, 8);
        ASSERT_EQ(p, first[i]) << "block " << i;
      }
    }
    for (void* p : first) arena.release(p);
    EXPECT_EQ(arena.peakBytesInUse(), 3 * kChunk);
  }).join();
}

TEST(ScratchArenaTest, APinnedBlockKeepsItsChunkPastItsRelease) {
  std::thread([] {
    ScratchArena arena(kChunk);
    arena.reserve();
    void* block = arena.allocate(ScratchArena::kDirectBytes);
    ASSERT_EQ(block, arena.begin());
    ASSERT_TRUE(arena.pin(static_cast<char*>(block) + 8));
    arena.release(block);
    void* whilePinned = arena.allocate(ScratchArena::kDirectBytes);
    EXPECT_FALSE(inRegion(arena, whilePinned));
    EXPECT_FALSE(arena.pin(whilePinned));
    arena.release(whilePinned);
    arena.release(static_cast<char*>(block) + 8);
    EXPECT_EQ(arena.bytesInUse(), 0u);
    void* again = arena.allocate(ScratchArena::kDirectBytes);
    EXPECT_EQ(again, arena.begin());
    arena.release(again);
  }).join();
}

// A view that comes too late, after the block's owner released it, cannot
// pin the chunk: the chunk is free, and the next set that takes it must find
// its count as it left it.
TEST(ScratchArenaTest, AReleasedBlocksFreeChunkCannotBePinned) {
  std::thread([] {
    ScratchArena arena(kChunk);
    arena.reserve();
    void* block = arena.allocate(ScratchArena::kDirectBytes);
    ASSERT_EQ(block, arena.begin());
    arena.release(block);
    EXPECT_FALSE(arena.pin(block));
    void* next = arena.allocate(ScratchArena::kDirectBytes);
    ASSERT_EQ(next, arena.begin());
    arena.release(next);
    EXPECT_EQ(arena.bytesInUse(), 0u) << "a late pin kept the chunk, or freed it early";
  }).join();
}

TEST(ScratchArenaTest, AnEmptyRequestGetsAnAddressItsReleaseIgnoresOrFrees) {
  for (std::size_t region : {0u, 1u, 16u}) {
    SCOPED_TRACE(region);
    ScratchArena arena(region);
    arena.reserve();
    arena.release(arena.allocate(region));
    void* empty = arena.allocate(0);
    ASSERT_NE(empty, nullptr);
    arena.release(empty);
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
  // The thread's slab from the first arena must be forgotten: if the new region lay at the same
  // address, continuing the old slab would give begin + 8.
  EXPECT_EQ(later.allocate(8), later.begin());
  (void)earlier;
}

TEST(ScratchArenaTest, AThreadTurningToAnotherArenaGivesItsSlabBack) {
  std::thread([] {
    ScratchArena first(kChunk);
    ScratchArena second(kChunk);
    first.reserve();
    second.reserve();
    first.release(first.allocate(8));
    second.release(second.allocate(8));
    EXPECT_EQ(first.bytesInUse(), 0u);
    EXPECT_EQ(first.allocate(kChunk), first.begin());
    first.release(const_cast<char*>(first.begin()));
  }).join();
}

TEST(ScratchAllocatorTest, VectorsOfDoublesWorkThroughTheProcessArena) {
  scratchInit();
  // Three bytes are taken first, so the doubles do not just happen to follow an aligned block.
  ScratchVector<char> odd(3, 'a');
  ScratchVector<double> values;
  for (int i = 0; i < 100; ++i) values.push_back(i * 0.5);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(values.data()) % alignof(double), 0u);
  EXPECT_DOUBLE_EQ(values[99], 49.5);
}

}  // namespace
}  // namespace pcb
