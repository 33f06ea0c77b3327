// Concurrency of the library as a station uses it: several data sets loading
// at once, references handled on other threads while a load holds the data
// set's lock, the scratch arena under parallel allocation, and learn facades
// shared between threads. Run under ThreadSanitizer by scripts/run-tsan.sh
// (ctest -R Concurrency); in the other builds they check the same outcomes.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "api/PCBOfflineData.h"
#include "common/ScratchArena.h"
#include "dataset/OfflineData.h"
#include "support/DataSetWriter.h"
#include "support/TempFolder.h"

namespace {

constexpr int kThreads = 4;
constexpr int kRounds = 6;

const OfflineData& dataOf(const PCBOfflineDataRef& ref) { return *offlineDataOf(ref); }

class ConcurrencyTest : public testing::Test {
 protected:
  pcbtest::DataSetNames writeDataSet(const std::string& name) {
    pcbtest::DataSetNames names;
    names.root = work_.folder().file(name);
    pcbtest::writeDataSet(names, {0, 1});
    return names;
  }

  pcbtest::ScopedWorkingFolder work_;
};

TEST_F(ConcurrencyTest, PurposeCallsOnSeveralDataSetsRunTogether) {
  std::vector<pcbtest::DataSetNames> sets;
  for (int i = 0; i < kThreads; ++i) sets.push_back(writeDataSet("aoi" + std::to_string(i)));
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (const pcbtest::DataSetNames& names : sets) {
    threads.emplace_back([&names, &failures] {
      PCBOfflineData loader(names.root.c_str(), names.outer.c_str(), names.inner.c_str());
      PCBOfflineData2 learner(names.root.c_str(), names.outer.c_str(), names.inner.c_str());
      for (int round = 0; round < kRounds; ++round) {
        const int camera = round % 2;
        // Touching a key file makes every round decode and convert the set again.
        pcbtest::shiftWriteTime(names.referenceFolder("Inspect") + "/reference_panel_info.png", 1);
        const PCBOfflineDataRef refs[] = {
            loader.getOfflineData4Inspect(camera), loader.getOfflineData4Learn(camera),
            loader.getOfflineData4Classify(camera), loader.getOfflineData4Debug(camera),
            learner.getOfflineData4LearnStageThree(camera)};
        for (const PCBOfflineDataRef& ref : refs) {
          if (!ref.valid() || ref.info.ccdIndex != camera) ++failures;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

TEST_F(ConcurrencyTest, ReferencesChangeHandsWhileALoadHoldsTheLock) {
  const pcbtest::DataSetNames names = writeDataSet("aoi");
  PCBOfflineData loader(names.root.c_str(), names.outer.c_str(), names.inner.c_str());
  const PCBOfflineDataRef first = loader.getOfflineData4Inspect(0);
  ASSERT_TRUE(first.valid());

  std::atomic<bool> loading{true};
  std::atomic<int> failures{0};
  std::thread loads([&] {
    for (int round = 0; round < kRounds; ++round) {
      pcbtest::shiftWriteTime(names.referenceFolder("Inspect") + "/reference_window_0.png", 1);
      if (!loader.getOfflineData4Inspect(round % 2).valid()) ++failures;
    }
    loading = false;
  });
  std::mutex keptMutex;
  std::vector<PCBOfflineDataRef> kept;
  std::vector<std::thread> handlers;
  for (int t = 0; t < kThreads; ++t) {
    handlers.emplace_back([&, t] {
      std::vector<PCBOfflineDataRef> mine(3, first);
      // Bounded: a handler stops after its rounds even if the loads are done first.
      for (int i = 0; i < 200 && (loading || i < 20); ++i) {
        mine[i % 3] = mine[(i + 1) % 3];
        mine.push_back(first);
        mine.erase(mine.begin());
        if (t == 0 && i % 50 == 0) mine.push_back(loader.getOfflineData4Classify(1));
      }
      std::lock_guard<std::mutex> guard(keptMutex);
      kept.push_back(mine.back());
    });
  }
  for (std::thread& thread : handlers) thread.join();
  loads.join();

  EXPECT_EQ(failures.load(), 0);
  // Every live reference is registered exactly once: `first` and the kept copies.
  EXPECT_EQ(dataOf(first).refs.size(), 1 + kept.size());
  for (const PCBOfflineDataRef& ref : kept) EXPECT_EQ(ref.data, first.data);
}

TEST_F(ConcurrencyTest, ScratchArenaServesDisjointAlignedBlocksToParallelThreads) {
  // Small enough that the region runs out part way and the heap takes over.
  pcb::ScratchArena arena(64 * 1024);
  arena.reserve();
  std::atomic<int> failures{0};
  std::atomic<int> heapBlocks{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads * 2; ++t) {
    threads.emplace_back([&arena, &failures, &heapBlocks, t] {
      struct Block {
        std::uint8_t* data;
        std::size_t size;
      };
      std::vector<Block> blocks;
      for (int i = 0; i < 400; ++i) {
        const std::size_t size = 8 + static_cast<std::size_t>((i * 37 + t) % 120);
        const std::size_t alignment = std::size_t{1} << (i % 7);
        auto* data = static_cast<std::uint8_t*>(arena.allocate(size, alignment));
        if (data == nullptr || reinterpret_cast<std::uintptr_t>(data) % alignment != 0) {
          ++failures;
          continue;
        }
        std::memset(data, t, size);
        blocks.push_back({data, size});
        const char* at = reinterpret_cast<const char*>(data);
        if (at < arena.begin() || at >= arena.end()) ++heapBlocks;
      }
      // A block shared with another thread would show that thread's bytes.
      for (const Block& block : blocks) {
        for (std::size_t k = 0; k < block.size; ++k) {
          if (block.data[k] != static_cast<std::uint8_t>(t)) ++failures;
        }
        arena.release(block.data);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_GT(heapBlocks.load(), 0) << "the region never ran out";
}

TEST_F(ConcurrencyTest, ScratchVectorsGrowOnParallelThreads) {
  pcb::scratchInit();
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&failures, t] {
      ScratchVector<ScratchVector<int>> lists;
      for (int i = 0; i < 200; ++i) lists.emplace_back(static_cast<std::size_t>(i % 17), t);
      for (const auto& list : lists) {
        for (int value : list) {
          if (value != t) ++failures;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

TEST_F(ConcurrencyTest, LearnFacadeCopiesOnOtherThreadsShareOneDataSet) {
  const pcbtest::DataSetNames names = writeDataSet("aoi");
  std::vector<PCBOfflineDataRef> results;
  std::mutex resultsMutex;
  {
    auto facade = std::make_unique<PCBOfflineData2>(names.root.c_str(), names.outer.c_str(),
                                                    names.inner.c_str());
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, copy = *facade, t]() mutable {
        PCBOfflineData2 other(copy);
        for (int round = 0; round < kRounds; ++round) {
          other = copy;
          const PCBOfflineDataRef two = copy.getOfflineData4LearnStageTwo(t % 2);
          const PCBOfflineDataRef three = other.getOfflineData4LearnStageThree(t % 2);
          std::lock_guard<std::mutex> guard(resultsMutex);
          results.push_back(two);
          results.push_back(three);
        }
      });
    }
    // The facade that made the copies goes first; the threads' copies keep the data set.
    facade.reset();
    for (std::thread& thread : threads) thread.join();
  }
  ASSERT_EQ(results.size(), static_cast<std::size_t>(kThreads * kRounds * 2));
  // The last copy, destroyed on a worker thread, orphaned every reference.
  for (const PCBOfflineDataRef& ref : results) {
    EXPECT_FALSE(ref.valid());
    EXPECT_NE(ref.type, PCBOfflineDataRef::None);
  }
}

}  // namespace
