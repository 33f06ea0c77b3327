#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

#include "common/ScratchArena.h"
#include "support/SystemFiles.h"

namespace pcb {
namespace {

constexpr int kThreads = 8;

struct Block {
  std::uint8_t* data;
  std::size_t size;
};

// Each thread fills its blocks with its own number; a block shared with
// another thread would show that thread's bytes.
std::vector<std::vector<Block>> allocateOnThreads(ScratchArena* arena, int perThread,
                                                  std::size_t (*sizeOf)(int, int)) {
  std::vector<std::vector<Block>> blocks(kThreads);
  std::vector<std::thread> threads;
  std::atomic<int> finished{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([arena, perThread, sizeOf, t, &blocks, &finished] {
      for (int i = 0; i < perThread; ++i) {
        const std::size_t size = sizeOf(t, i);
        const std::size_t alignment = std::size_t{1} << (i % 5);
        auto* data = static_cast<std::uint8_t*>(arena->allocate(size, alignment));
        if (data == nullptr) continue;
        std::memset(data, t, size);
        blocks[t].push_back({data, size});
      }
      // An ending thread leaves the rest of its slab to the next one: all
      // stay until every one has allocated, so that all run side by side.
      ++finished;
      while (finished.load() < kThreads) std::this_thread::yield();
    });
  }
  for (std::thread& thread : threads) thread.join();
  return blocks;
}

void expectIntactAndAligned(const std::vector<std::vector<Block>>& blocks, int perThread) {
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(blocks[t].size(), static_cast<std::size_t>(perThread));
    for (std::size_t i = 0; i < blocks[t].size(); ++i) {
      const Block& block = blocks[t][i];
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block.data) % (std::size_t{1} << (i % 5)), 0u);
      for (std::size_t k = 0; k < block.size; ++k) {
        ASSERT_EQ(block.data[k], static_cast<std::uint8_t>(t)) << "thread " << t << " block " << i;
      }
    }
  }
}

bool inRegion(const ScratchArena& arena, const void* p) {
  return p >= arena.begin() && p < arena.end();
}

std::size_t smallSize(int t, int i) { return 1 + static_cast<std::size_t>((i * 37 + t) % 300); }

TEST(ScratchArenaConcurrencyTest, ThreadsNeverShareALargePageOfSmallBlocks) {
  ScratchArena arena(64 * ScratchArena::kSlabBytes);
  arena.reserve();
  const int perThread = 20000;  // about 3 MiB a thread: every thread needs a second slab
  const auto blocks = allocateOnThreads(&arena, perThread, smallSize);
  expectIntactAndAligned(blocks, perThread);
  std::map<std::uintptr_t, int> ownerOfPage;
  for (int t = 0; t < kThreads; ++t) {
    for (const Block& block : blocks[t]) {
      ASSERT_TRUE(inRegion(arena, block.data));
      const std::uintptr_t first =
          reinterpret_cast<std::uintptr_t>(block.data) / ScratchArena::kSlabBytes;
      const std::uintptr_t last = (reinterpret_cast<std::uintptr_t>(block.data) + block.size - 1) /
                                  ScratchArena::kSlabBytes;
      for (std::uintptr_t page = first; page <= last; ++page) {
        const auto owner = ownerOfPage.emplace(page, t).first->second;
        ASSERT_EQ(owner, t) << "two threads' slabs share a large page";
      }
    }
  }
}

std::size_t mixedSize(int t, int i) {
  // Every 50th request is large enough to bypass the slabs.
  return i % 50 == 0 ? ScratchArena::kDirectBytes + static_cast<std::size_t>(t) : smallSize(t, i);
}

TEST(ScratchArenaConcurrencyTest, ARegionRunningOutMidwayHandsTheRestToTheHeap) {
  ScratchArena arena(5 * ScratchArena::kSlabBytes);
  arena.reserve();
  const int perThread = 400;  // about 6 MiB of large requests a thread: far beyond the region
  const auto blocks = allocateOnThreads(&arena, perThread, mixedSize);
  expectIntactAndAligned(blocks, perThread);
  EXPECT_EQ(arena.cursor(), arena.end());
  void* after = arena.allocate(1);
  EXPECT_FALSE(inRegion(arena, after));
  arena.release(after);
  for (const auto& list : blocks) {
    for (const Block& block : list) arena.release(block.data);
  }
}

TEST(ScratchArenaConcurrencyTest, ReservationRacesWithRequestsFromOtherThreads) {
  ScratchArena arena(16 * ScratchArena::kSlabBytes);
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      if (t % 2 == 0) arena.reserve();
      for (int i = 0; i < 1000; ++i) {
        auto* p = static_cast<std::uint8_t*>(arena.allocate(24, 8));
        if (p == nullptr) {
          ++failures;
          continue;
        }
        std::memset(p, t, 24);
        if (p[23] != t) ++failures;
        arena.release(p);
      }
    });
  }
  go = true;
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_NE(arena.begin(), nullptr);
}

TEST(ScratchArenaConcurrencyTest, TheRestOfAnEndedThreadsSlabServesTheNextThread) {
  if (pcbtest::runsUnderWine()) {
    // Seen there in one run of three: the next thread took a fresh slab, so
    // the join had returned before the ended thread handed its rest back.
    GTEST_SKIP() << "under Wine a joined thread's thread_local destructors may still be running";
  }
  ScratchArena arena(16 * ScratchArena::kSlabBytes);
  arena.reserve();
  char* last = nullptr;
  std::thread([&] {
    // Into a slab of its own that starts on a large page, then a little more.
    do {
      last = static_cast<char*>(arena.allocate(100));
    } while (reinterpret_cast<std::uintptr_t>(last) % ScratchArena::kSlabBytes != 0);
    last = static_cast<char*>(arena.allocate(100));
  }).join();
  const char* cursor = arena.cursor();
  char* next = nullptr;
  std::thread([&] { next = static_cast<char*>(arena.allocate(100)); }).join();
  EXPECT_EQ(next, last + 100);
  EXPECT_EQ(arena.cursor(), cursor) << "a fresh slab was taken although a kept rest fit";
}

TEST(ScratchArenaConcurrencyTest, AThreadEndingAfterItsArenaIsGoneHandsNothingBack) {
  std::atomic<int> step{0};
  std::thread worker;
  {
    ScratchArena arena(4 * ScratchArena::kSlabBytes);
    arena.reserve();
    worker = std::thread([&] {
      arena.allocate(64);
      step = 1;
      while (step.load() < 2) std::this_thread::yield();
    });
    while (step.load() < 1) std::this_thread::yield();
  }
  step = 2;  // the arena is destroyed; the worker now ends
  worker.join();
  ScratchArena later(4 * ScratchArena::kSlabBytes);
  later.reserve();
  EXPECT_EQ(later.allocate(8), later.begin());
}

}  // namespace
}  // namespace pcb
