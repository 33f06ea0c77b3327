// Loads run while a reference set is replaced by another, file by file or
// by publish. Two sound sets of different window counts are alternated: a
// load of a sealed set either holds exactly one set's windows or fails
// naming a file, never a mix of both; a load of published sets always holds
// exactly one set's windows.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "api/PCBOfflineData.h"
#include "dataset/OfflineData.h"
#include "findings/ReferencePublish.h"
#include "findings/ReferenceSeal.h"
#include "reference/ReferenceFiles.h"
#include "support/DataSetWriter.h"
#include "support/SystemFiles.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLoaders = 3;
// Rounds of the writer (each writes one whole set) and publishes.
constexpr int kRounds = 6;
constexpr int kPublishes = 8;
constexpr std::size_t kSmallPerFile = 100;
constexpr std::size_t kLargePerFile = 200;
constexpr std::size_t kSmallWindows = 6 * kSmallPerFile;
constexpr std::size_t kLargeWindows = 6 * kLargePerFile;
// The large set's registration targets; the small set has none, so a load
// whose targets and windows come from different sets shows as a mix too.
constexpr std::size_t kLargeTargets = 2;

pcb::ReferenceFolderContent contentWith(std::size_t perFile) {
  pcb::ReferenceFolderContent content;
  for (auto& file : content.windowFiles) file.resize(perFile);
  return content;
}

// The files of a sealed set in the order a writer copies them: the manifest
// last, as seal writes it.
std::vector<std::pair<std::string, std::string>> filesOf(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name == pcb::referencefiles::kManifestFile) continue;
    files.emplace_back(name, pcbtest::readFileBytes(entry.path().string()));
  }
  const std::string manifest = folder + "/" + pcb::referencefiles::kManifestFile;
  files.emplace_back(pcb::referencefiles::kManifestFile, pcbtest::readFileBytes(manifest));
  return files;
}

// Whole files only: each is written beside its place and renamed into it.
void replaceByRename(const std::string& path, const std::string& bytes) {
  const std::string next = path + ".next";
  std::ofstream(next, std::ios::binary | std::ios::trunc) << bytes;
  fs::rename(next, path);
}

std::string sealed(const std::string& folder) {
  std::string error;
  const std::string generation = pcb::tool::sealFolder(folder, &error);
  EXPECT_FALSE(generation.empty()) << error;
  return generation;
}

// The error lines among `lines`, one a line, with their tags.
std::string errorLines(const std::vector<pcbtest::LogLine>& lines) {
  std::string text;
  for (const pcbtest::LogLine& line : lines) {
    if (line.message.rfind("error: ", 0) == 0) text += line.tag + ": " + line.message + "\n";
  }
  return text;
}

// What the loads saw.
struct LoadCounts {
  std::atomic<int> successes{0};
  std::atomic<int> failures{0};
  std::atomic<int> mixes{0};
};

// Runs kLoaders threads of inspect loads, one after the other, until
// stopped (each at least one). `epoch` is read when a load starts and kept
// per thread when it ends.
class Loaders {
 public:
  Loaders(const pcbtest::DataSetNames& names, LoadCounts* counts, const std::atomic<int>* epoch)
      : epochsDone_(kLoaders) {
    for (auto& done : epochsDone_) done = -1;
    for (int t = 0; t < kLoaders; ++t) {
      threads_.emplace_back([this, names, counts, epoch, t] {
        PCBOfflineData loader(names.root.c_str(), names.outer.c_str(), names.inner.c_str());
        do {
          const int startEpoch = epoch->load();
          const PCBOfflineDataRef ref = loader.getOfflineData4Inspect(0);
          count(ref, counts);
          epochsDone_[t] = startEpoch;
        } while (!stop_.load());
      });
    }
  }
  ~Loaders() { stop(); }

  // Lets every thread end after its load and waits for them.
  void stop() {
    stop_ = true;
    for (std::thread& thread : threads_) {
      if (thread.joinable()) thread.join();
    }
  }
  // True when every thread finished a load that started at `epoch` or later.
  bool allDoneSince(int epoch) const {
    for (const auto& done : epochsDone_) {
      if (done.load() < epoch) return false;
    }
    return true;
  }

 private:
  static void count(const PCBOfflineDataRef& ref, LoadCounts* counts) {
    if (!ref.valid()) {
      ++counts->failures;
      return;
    }
    ++counts->successes;
    const ReferenceSet& set = static_cast<const OfflineData*>(ref.data)->inspectReference;
    const std::size_t windows = set.geometry.windows.size();
    const std::size_t targets = set.registrationTargets.value.size();
    const bool small = windows == kSmallWindows && targets == 0;
    const bool large = windows == kLargeWindows && targets == kLargeTargets;
    if (!small && !large) ++counts->mixes;
  }

  std::vector<std::atomic<int>> epochsDone_;
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

class SealedSetConcurrencyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    names_.root = work_.folder().file("aoi");
    pcbtest::writeDataSet(names_, {0}, contentWith(kSmallPerFile));
    live_ = names_.referenceFolder("Inspect");
    sets_[0] = work_.folder().file("small");
    sets_[1] = work_.folder().file("large");
    pcbtest::writeReferenceSetFolder(sets_[0], contentWith(kSmallPerFile));
    pcbtest::writeReferenceSetFolder(sets_[1], contentWith(kLargePerFile));
    pcb::writeTargetFiles(sets_[1], CcdTargetSet(), std::vector<TargetRecord>(kLargeTargets));
    for (const std::string& set : sets_) sealed(set);
    sealed(live_);
  }

  pcbtest::ScopedWorkingFolder work_;
  pcbtest::DataSetNames names_;
  std::string live_;
  std::string sets_[2];
};

TEST_F(SealedSetConcurrencyTest, ASealedSetReplacedFileByFileNeverLoadsAsAMix) {
  if (pcbtest::runsUnderWine()) {
    GTEST_SKIP()
        << "Wine refuses a rename over a file any process holds open, whatever its sharing";
  }
  const std::vector<std::pair<std::string, std::string>> files[2] = {filesOf(sets_[0]),
                                                                     filesOf(sets_[1])};
  LoadCounts counts;
  const std::atomic<int> epoch{0};
  {
    Loaders loaders(names_, &counts, &epoch);
    // A writer pausing between files, as a copy onto a line does, and
    // leaving each whole set for a while, as a recipe is left, while loads
    // run.
    for (int round = 0; round < kRounds; ++round) {
      for (const auto& [name, bytes] : files[(round + 1) % 2]) {
        replaceByRename(live_ + "/" + name, bytes);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    loaders.stop();
  }
  EXPECT_EQ(counts.mixes.load(), 0) << "of " << counts.successes.load() << " successful loads, "
                                    << counts.failures.load() << " failed";
  // Every failed load named the file that did not match or kept changing.
  int namedFiles = 0;
  for (const pcbtest::LogLine& line : work_.newLogLines()) {
    if (line.tag == "loadReferenceData" && line.message.rfind("error: file ", 0) == 0) ++namedFiles;
  }
  EXPECT_EQ(namedFiles, counts.failures.load());
  std::cout << "sealed, file by file: " << counts.successes.load() << " succeeded, "
            << counts.failures.load() << " failed, " << counts.mixes.load() << " mixes\n";
}

TEST_F(SealedSetConcurrencyTest, APublishedSetAlwaysLoadsAsOneWholeSet) {
  LoadCounts counts;
  std::atomic<int> epoch{0};
  int exchanged = 0;
  int publishes = 0;
  {
    Loaders loaders(names_, &counts, &epoch);
    // Each publish waits until every loader has finished a load begun after
    // the one before: a load then meets at most one swap and decodes at
    // most twice, however slow the machine.
    for (int round = 0; round < kPublishes; ++round) {
      const pcb::tool::PublishedSet published =
          pcb::tool::publishReferenceFolder(sets_[round % 2], live_);
      ASSERT_TRUE(published.ok) << published.error;
      ++publishes;
      if (published.swap == pcb::platform::SwapKind::Exchanged) ++exchanged;
      const int now = ++epoch;
      while (!loaders.allDoneSince(now)) std::this_thread::yield();
    }
    loaders.stop();
  }
  // A load never succeeds with a mix. Only an exchange leaves the path never
  // without a set; where the old set goes aside before the new one comes
  // in, a load in that gap fails on a missing file. A per-file read (a
  // target, a panel image) that opened the old file and finds the new one
  // after reading reads it again, so an exchange fails no load.
  EXPECT_EQ(counts.mixes.load(), 0);
  if (exchanged == publishes) {
    EXPECT_EQ(counts.failures.load(), 0) << errorLines(work_.newLogLines());
  }
  std::cout << "published: " << publishes << " publishes (" << exchanged << " exchanged), "
            << counts.successes.load() << " loads succeeded, " << counts.failures.load()
            << " failed, " << counts.mixes.load() << " mixes\n";
}

}  // namespace
