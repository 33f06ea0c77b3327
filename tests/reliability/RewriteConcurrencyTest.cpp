// Loads run while a station rewrites the reference files under them: some
// files in place (truncated, then written in two parts), others replaced by
// rename. A load either fails or holds complete files only, so it never has
// fewer windows than the smaller of the two complete sets; a load during
// which a file changed decodes again or fails. (A load may still hold a mix
// of complete files of both sets: without a manifest written by the station,
// two complete files cannot be told apart from one set.)

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "api/PCBOfflineData.h"
#include "dataset/OfflineData.h"
#include "support/DataSetWriter.h"
#include "support/SystemFiles.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLoaders = 3;
constexpr int kLoadsPerThread = 12;

// Reference content whose every window file holds `perFile` windows.
pcb::ReferenceFolderContent contentWith(int perFile) {
  pcb::ReferenceFolderContent content;
  for (auto& file : content.windowFiles) file.resize(static_cast<std::size_t>(perFile));
  return content;
}

std::string windowFile(const std::string& folder, int index) {
  return folder + "/reference_window_" + std::to_string(index) + ".png";
}

// The bytes of the six window files of a complete set.
std::array<std::string, 6> windowBytesOf(const std::string& folder) {
  std::array<std::string, 6> bytes;
  for (int i = 0; i < 6; ++i) bytes[i] = pcbtest::readFileBytes(windowFile(folder, i));
  return bytes;
}

// Truncates the file and writes it in two parts, so a reader may meet it
// empty or half written.
void rewriteInPlace(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
  out.flush();
  std::this_thread::yield();
  out.write(bytes.data() + bytes.size() / 2,
            static_cast<std::streamsize>(bytes.size() - bytes.size() / 2));
}

void replaceByRename(const std::string& path, const std::string& bytes) {
  const std::string next = path + ".next";
  std::ofstream(next, std::ios::binary | std::ios::trunc) << bytes;
  fs::rename(next, path);
}

TEST(RewriteConcurrencyTest, NoLoadHoldsAFileThatWasBeingWritten) {
  if (pcbtest::runsUnderWine()) {
    GTEST_SKIP() << "Wine refuses a rename over an open file whatever its sharing";
  }
  pcbtest::ScopedWorkingFolder work;
  pcbtest::DataSetNames names;
  names.root = work.folder().file("aoi");
  pcbtest::writeDataSet(names, {0}, contentWith(1));
  const std::string folder = names.referenceFolder("Inspect");
  const std::string other = work.folder().file("other");
  pcbtest::writeReferenceSetFolder(other, contentWith(2));
  const std::array<std::array<std::string, 6>, 2> sets = {windowBytesOf(folder),
                                                          windowBytesOf(other)};
  const std::size_t fewest = 6;
  const std::size_t most = 12;
  {
    PCBOfflineData loader(names.root.c_str(), names.outer.c_str(), names.inner.c_str());
    const PCBOfflineDataRef ref = loader.getOfflineData4Inspect(0);
    ASSERT_TRUE(ref.valid());
    ASSERT_EQ(static_cast<const OfflineData*>(ref.data)->inspectReference.geometry.windows.size(),
              fewest);
  }

  std::atomic<int> loading{kLoaders};
  std::atomic<int> successes{0};
  std::atomic<int> incomplete{0};
  std::vector<std::thread> loaders;
  for (int t = 0; t < kLoaders; ++t) {
    loaders.emplace_back([&] {
      PCBOfflineData loader(names.root.c_str(), names.outer.c_str(), names.inner.c_str());
      for (int i = 0; i < kLoadsPerThread; ++i) {
        const PCBOfflineDataRef ref = loader.getOfflineData4Inspect(0);
        if (!ref.valid()) continue;
        ++successes;
        const std::size_t windows =
            static_cast<const OfflineData*>(ref.data)->inspectReference.geometry.windows.size();
        if (windows < fewest || windows > most) ++incomplete;
      }
      --loading;
    });
  }
  // The writer goes on as long as loads run, and ends with a complete set.
  std::size_t lastSet = 0;
  std::thread writer([&] {
    for (int round = 0; round == 0 || loading.load() > 0; ++round) {
      lastSet = static_cast<std::size_t>(round + 1) % 2;
      const std::array<std::string, 6>& set = sets[lastSet];
      for (int i = 0; i < 6; ++i) {
        if (i % 2 == 0) {
          rewriteInPlace(windowFile(folder, i), set[i]);
        } else {
          replaceByRename(windowFile(folder, i), set[i]);
        }
      }
    }
  });
  writer.join();
  for (std::thread& thread : loaders) thread.join();
  EXPECT_EQ(incomplete.load(), 0) << "of " << successes.load() << " successful loads";

  // Once the writer is done, the last complete set loads.
  PCBOfflineData loader(names.root.c_str(), names.outer.c_str(), names.inner.c_str());
  const PCBOfflineDataRef ref = loader.getOfflineData4Inspect(0);
  ASSERT_TRUE(ref.valid());
  EXPECT_EQ(static_cast<const OfflineData*>(ref.data)->inspectReference.geometry.windows.size(),
            lastSet == 0 ? fewest : most);
}

}  // namespace
