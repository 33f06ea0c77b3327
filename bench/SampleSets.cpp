/*
 * Builds the generated data sets and hands out their paths. sampleSet keeps one slot per size; an
 * empty slot goes to prepare, which describes the set, takes over a folder that holds the
 * completion marker and otherwise generates it anew. Sets and work folders share one bench folder,
 * chosen on first use and kept for the whole process.
 */
#include "SampleSets.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "SampleDataSet.h"
#include "api/DataFolders.h"

namespace pcbbench {

namespace fs = std::filesystem;

namespace {

constexpr const char* kOuter = "boardA";
constexpr const char* kInner = "top";
constexpr const char* kCompleteMarker = "generated.complete";

// Generator scales; 220 gives the large set 132,000 windows and over 200 MB of record streams.
constexpr std::array<int, 3> kScales{20, 60, 220};
constexpr std::array<const char*, 3> kNames{"small", "medium", "large"};

// Removes a temporary bench folder when the process ends.
struct BenchFolder {
  fs::path path;
  bool temporary = false;
  ~BenchFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (temporary) fs::remove_all(path, ignored);
  }
};

BenchFolder& benchFolder() {
  static BenchFolder folder = [] {
    BenchFolder made;
    // An empty PCB_BENCH_DATA counts as unset.
    if (const char* given = std::getenv("PCB_BENCH_DATA"); given != nullptr && *given != 0) {
      made.path = given;
      fs::create_directories(made.path);
      return made;
    }
    std::string pattern = (fs::temp_directory_path() / "pcb-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so afterwards pattern holds the real folder name.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temp folder");
    made.path = pattern;
    made.temporary = true;
    return made;
  }();
  return folder;
}

void generate(const SampleSet& set) {
  pcb::SampleOptions options;
  options.scale = set.scale;
  pcb::writeSampleDataSet(set.root, options);
}

SampleSet describe(SampleSize size) {
  const auto index = static_cast<std::size_t>(size);
  SampleSet set;
  set.name = sampleName(size);
  set.scale = kScales[index];
  // The scale is part of the folder name, such as "small-x20", so changing kScales never picks up
  // a set kept from another scale.
  set.root = (benchFolder().path / (set.name + "-x" + std::to_string(set.scale))).string();
  set.outer = kOuter;
  set.inner = kInner;
  set.inspectFolder = pcb::makeDataFolders(set.root, set.outer, set.inner).inspectReferenceFolder;
  return set;
}

SampleSet prepare(SampleSize size) {
  SampleSet set = describe(size);
  const fs::path marker = fs::path(set.root) / kCompleteMarker;
  if (fs::exists(marker)) return set;
  fs::remove_all(set.root);
  generate(set);
  // Written last: if generate throws, the folder stays unmarked and the next prepare clears it and
  // starts over.
  std::ofstream(marker) << set.scale << "\n";
  return set;
}

}  // namespace

const SampleSet& sampleSet(SampleSize size) {
  static std::array<SampleSet, 3> sets;
  SampleSet& set = sets[static_cast<std::size_t>(size)];
  // When prepare throws, root stays empty and a later call tries again.
  if (set.root.empty()) set = prepare(size);
  return set;
}

std::string sampleName(SampleSize size) { return kNames[static_cast<std::size_t>(size)]; }

std::string benchFolderPath() { return benchFolder().path.string(); }

std::string workFolder(const std::string& name) {
  const fs::path folder = benchFolder().path / ("work-" + name);
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder.string();
}

std::string inspectFile(const SampleSet& set, const std::string& name) {
  return set.inspectFolder + "/" + name;
}

}  // namespace pcbbench
