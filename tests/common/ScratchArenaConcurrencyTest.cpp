#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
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
  // Sized before any thread starts, so each thread appends only to its own inner list and needs no
  // lock.
  std::vector<std::vector<Block>> blocks(kThreads);
  std::vector<std::thread> threads;
  std::atomic<int> finished{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([arena, perThread, sizeOf, t, &blocks, &finished] {
      for (int i = 0; i < perThread; ++i) {
        const std::size_t size = sizeOf(t, i);
        // Alignments cycle through 1, 2, 4, 8 and 16; expectIntactAndAligned derives the same
        // value again from a block's place in its list.
        const std::size_t alignment = std::size_t{1} << (i % 5);
        auto* data = static_cast<std::uint8_t*>(arena->allocate(size, alignment));
        // A skipped block leaves the list short, which the size check in expectIntactAndAligned
        // reports.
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

// Call it only after the threads have joined. A failed ASSERT leaves this helper, not the test
// that called it.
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

// Sizes from 1 to 300 bytes, odd ones included, so that blocks end at uneven places.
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
  std::size_t inRegionBlocks = 0, heapBlocks = 0;
  for (const auto& list : blocks) {
    for (const Block& block : list) ++(inRegion(arena, block.data) ? inRegionBlocks : heapBlocks);
  }
  EXPECT_GT(inRegionBlocks, 0u);
  EXPECT_GT(heapBlocks, 0u);
  EXPECT_EQ(arena.bytesInUse(), 5 * ScratchArena::kSlabBytes);
  for (const auto& list : blocks) {
    for (const Block& block : list) arena.release(block.data);
  }
}

// A spin barrier for `parties` threads, reusable round after round.
class Barrier {
 public:
  explicit Barrier(int parties) : parties_(parties) {}
  void wait() {
    const int generation = generation_.load();
    if (waiting_.fetch_add(1) + 1 == parties_) {
      waiting_.store(0);
      generation_.fetch_add(1);
      return;
    }
    while (generation_.load() == generation) std::this_thread::yield();
  }

 private:
  const int parties_;
  std::atomic<int> waiting_{0};
  std::atomic<int> generation_{0};
};

// Rounds of a load and the release of the set before it: in each round every
// thread allocates its blocks, then releases the blocks of the next thread.
// The threads either live through every round, or come and go with each phase
// as the parallel loops' threads do.
struct RoundsCase {
  const char* name;
  bool freshThreads;
};

class ScratchArenaRoundsTest : public testing::TestWithParam<RoundsCase> {};

std::size_t roundSize(int t, int i) {
  // One large request a round, taking a chunk of its own.
  return i == 0 ? ScratchArena::kDirectBytes + static_cast<std::size_t>(t) : smallSize(t, i);
}

TEST_P(ScratchArenaRoundsTest, BlocksReleasedOnOtherThreadsServeTheNextRounds) {
  constexpr int kRounds = 24;
  constexpr int kPerThread = 6000;  // about 1 MiB of small blocks a thread and round
  ScratchArena arena(128 * ScratchArena::kSlabBytes);
  arena.reserve();
  std::vector<std::vector<Block>> blocks(kThreads);
  std::atomic<int> heapBlocks{0}, damaged{0};
  const auto allocate = [&](int t, int round) {
    for (int i = 0; i < kPerThread; ++i) {
      const std::size_t size = roundSize(t, i);
      auto* data = static_cast<std::uint8_t*>(arena.allocate(size, 8));
      if (!inRegion(arena, data)) ++heapBlocks;
      std::memset(data, t + round, size);
      blocks[t].push_back({data, size});
    }
  };
  const auto releaseNext = [&](int t, int round) {
    const int owner = (t + 1) % kThreads;
    for (const Block& block : blocks[owner]) {
      for (std::size_t k = 0; k < block.size; ++k) {
        if (block.data[k] != static_cast<std::uint8_t>(owner + round)) ++damaged;
      }
      arena.release(block.data);
    }
  };
  const auto clearAll = [&] {
    for (auto& list : blocks) list.clear();
  };
  if (GetParam().freshThreads) {
    for (int round = 0; round < kRounds; ++round) {
      for (const auto& phase : {std::function<void(int, int)>(allocate), {releaseNext}}) {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) threads.emplace_back(phase, t, round);
        for (std::thread& thread : threads) thread.join();
      }
      clearAll();
    }
  } else {
    Barrier barrier(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        for (int round = 0; round < kRounds; ++round) {
          allocate(t, round);
          barrier.wait();
          releaseNext(t, round);
          barrier.wait();
          if (t == 0) clearAll();
          barrier.wait();
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
  }
  EXPECT_EQ(damaged.load(), 0);
  // The rounds' large requests alone need half again the region: only its
  // reuse serves them.
  EXPECT_EQ(heapBlocks.load(), 0);
  if (!GetParam().freshThreads) {
    // Each thread holds its slab, at most two chunks of the round's small
    // blocks and the round's large one. Not so where an ended thread's slab
    // is handed back late (Wine runs a joined thread's thread_local
    // destructors after the join may have returned).
    EXPECT_LE(arena.peakBytesInUse(), 4 * kThreads * ScratchArena::kSlabBytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, ScratchArenaRoundsTest,
                         testing::Values(RoundsCase{"LivingThroughEveryRound", false},
                                         RoundsCase{"ComingAndGoingWithEachPhase", true}),
                         [](const testing::TestParamInfo<RoundsCase>& info) {
                           return std::string(info.param.name);
                         });

// One thread carves blocks that another releases at once, so that the chunk
// it carves from often has no live block in it, while a third thread keeps
// blocks of its own for a while. A chunk given back while its slab still
// carves would be taken again and served twice: the bytes would show it.
TEST(ScratchArenaConcurrencyTest, AChunkIsNotGivenBackWhileItsSlabStillCarves) {
  constexpr int kBlocks = 60000;
  constexpr std::size_t kBytes = 64;
  ScratchArena arena(4 * ScratchArena::kSlabBytes);
  arena.reserve();
  std::mutex queueMutex;
  std::deque<std::pair<std::uint8_t*, int>> queue;
  std::atomic<bool> producing{true};
  std::atomic<int> damaged{0};
  const auto intact = [](const std::uint8_t* data, std::size_t bytes, int mark) {
    for (std::size_t k = 0; k < bytes; ++k) {
      if (data[k] != static_cast<std::uint8_t>(mark)) return false;
    }
    return true;
  };
  std::thread producer([&] {
    for (int i = 0; i < kBlocks; ++i) {
      auto* data = static_cast<std::uint8_t*>(arena.allocate(kBytes));
      std::memset(data, i, kBytes);
      std::lock_guard<std::mutex> guard(queueMutex);
      queue.emplace_back(data, i);
    }
    producing = false;
  });
  std::thread consumer([&] {
    for (;;) {
      std::pair<std::uint8_t*, int> item{nullptr, 0};
      {
        std::lock_guard<std::mutex> guard(queueMutex);
        if (!queue.empty()) {
          item = queue.front();
          queue.pop_front();
        }
      }
      if (item.first == nullptr) {
        if (!producing.load() && queue.empty()) return;
        std::this_thread::yield();
        continue;
      }
      if (!intact(item.first, kBytes, item.second)) ++damaged;
      arena.release(item.first);
    }
  });
  std::thread keeper([&] {
    std::deque<std::pair<std::uint8_t*, int>> kept;
    for (int i = 0; i < kBlocks; ++i) {
      auto* data = static_cast<std::uint8_t*>(arena.allocate(3 * kBytes));
      std::memset(data, i + 7, 3 * kBytes);
      kept.emplace_back(data, i + 7);
      if (kept.size() < 1000) continue;
      if (!intact(kept.front().first, 3 * kBytes, kept.front().second)) ++damaged;
      arena.release(kept.front().first);
      kept.pop_front();
    }
    for (const auto& item : kept) {
      if (!intact(item.first, 3 * kBytes, item.second)) ++damaged;
      arena.release(item.first);
    }
  });
  producer.join();
  consumer.join();
  keeper.join();
  EXPECT_EQ(damaged.load(), 0);
}

TEST(ScratchArenaConcurrencyTest, ParallelAllocationsNeverOverlap) {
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
  const std::size_t inUse = arena.bytesInUse();
  char* next = nullptr;
  std::thread([&] { next = static_cast<char*>(arena.allocate(100)); }).join();
  EXPECT_EQ(next, last + 100);
  EXPECT_EQ(arena.bytesInUse(), inUse) << "a fresh slab was taken although a kept rest fit";
}

TEST(ScratchArenaConcurrencyTest, AThreadEndingAfterItsArenaIsGoneHandsNothingBack) {
  std::atomic<int> step{0};
  // Declared outside the block so that the thread outlives the arena; step 1 says it has
  // allocated, step 2 that the arena is gone.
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
