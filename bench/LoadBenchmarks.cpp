// Where the time and memory of a load go: cold and warm Inspect calls with
// their floors, the split of a cold load, resident memory, and the geometry
// conversion on one thread against all cores, over three sample sizes.

#include <benchmark/benchmark.h>
#include <omp.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "LoadFloors.h"
#include "ProcessMemory.h"
#include "SampleSets.h"
#include "api/PCBOfflineData.h"
#include "api/PCBOfflineDataImpl.h"
#include "common/PathText.h"
#include "geometry/DrillConversion.h"
#include "geometry/LineComponentLabels.h"
#include "platform/ParallelLoop.h"
#include "geometry/ReferenceConversion.h"
#include "geometry/RegionTemplates.h"
#include "geometry/WindowConversion.h"
#include "reference/ByteRecordImage.h"
#include "reference/DrillDecoder.h"
#include "reference/DrillLayout.h"
#include "reference/HierarchyDecoder.h"
#include "reference/HierarchyLayout.h"
#include "reference/PanelInfoDecoder.h"
#include "reference/PanelInfoLayout.h"
#include "reference/ReferenceFiles.h"
#include "reference/ReferenceSetLoader.h"
#include "reference/VersionLayout.h"
#include "reference/WindowDecoder.h"
#include "reference/WindowLayout.h"

namespace pcbbench {

namespace {

constexpr int kReloads = 20;
constexpr const char* kMemoryProbeFlag = "--pcb_memory_probe=";
constexpr const char* kTouchedKeyFile = pcb::versionlayout::kFile;

const SampleSize kSizes[] = {SampleSize::Small, SampleSize::Medium, SampleSize::Large};

const ReferenceGeometry& inspectGeometry(const PCBOfflineData& facade) {
  return facade.impl->data.inspectReference.geometry;
}

// One Inspect call of camera 0; a failed load ends the benchmark run.
void inspect(PCBOfflineData& facade, benchmark::State& state) {
  const PCBOfflineDataRef ref = facade.getOfflineData4Inspect(0);
  if (!ref.valid()) state.SkipWithError("Inspect failed; see DebugMessage/Tarnwick.log");
}

std::unique_ptr<PCBOfflineData> makeFacade(const SampleSet& set) {
  return std::make_unique<PCBOfflineData>(set.root.c_str(), set.outer.c_str(), set.inner.c_str());
}

void setPerWindowCounters(benchmark::State& state, std::size_t windows) {
  state.counters["windows"] = static_cast<double>(windows);
  // Seconds per window per iteration, shown inverted as time per window.
  state.counters["per_window"] = benchmark::Counter(
      static_cast<double>(windows), benchmark::Counter::kIsIterationInvariantRate |
                                        benchmark::Counter::kInvert);
}

// ---- whole purpose calls and their floors ----

void coldInspect(benchmark::State& state, SampleSize size) {
  const SampleSet& set = sampleSet(size);
  std::size_t windows = 0;
  for (auto _ : state) {
    auto facade = makeFacade(set);
    inspect(*facade, state);
    state.PauseTiming();
    windows = inspectGeometry(*facade).windows.size();
    facade.reset();
    state.ResumeTiming();
  }
  setPerWindowCounters(state, windows);
}

void decodeFloorOf(benchmark::State& state, SampleSize size) {
  const InspectDecodes decodes = inspectDecodes(sampleSet(size));
  std::size_t bytes = 0;
  for (auto _ : state) bytes = decodeFloor(decodes);
  state.counters["decoded_MB"] = static_cast<double>(bytes) / 1e6;
}

void warmInspect(benchmark::State& state, SampleSize size) {
  auto facade = makeFacade(sampleSet(size));
  inspect(*facade, state);
  for (auto _ : state) inspect(*facade, state);
}

void statusFloorOf(benchmark::State& state, SampleSize size) {
  const std::vector<std::string> texts = inspectStatusQueries(sampleSet(size));
  int found = 0;
  for (auto _ : state) found = statusQueryFloor(texts);
  if (found != static_cast<int>(texts.size())) state.SkipWithError("a queried file is missing");
  state.counters["files"] = found;
}

// ---- the split of a cold load ----

// The decoded reference record of a set, as the loader hands it to the
// conversion, with the panel mask it converts against.
struct DecodedSet {
  ReferenceData record;
  cv::Mat panelImage;
};

const DecodedSet& decodedSet(SampleSize size) {
  static std::unique_ptr<DecodedSet> sets[3];
  std::unique_ptr<DecodedSet>& slot = sets[static_cast<int>(size)];
  if (slot) return *slot;
  // Decoding through a data set first also reserves the scratch arena.
  for (auto& other : sets) other.reset();
  const SampleSet& set = sampleSet(size);
  auto facade = makeFacade(set);
  if (!facade->getOfflineData4Inspect(0).valid()) throw std::runtime_error("Inspect failed");
  slot = std::make_unique<DecodedSet>();
  slot->panelImage = facade->impl->data.inspectReference.panelImage.value;
  const auto failures =
      pcb::decodeReferenceSet(pcb::toWindowsPath(set.inspectFolder), &slot->record);
  if (!failures.empty()) throw std::runtime_error("decode failed: " + failures[0].reason);
  pcb::removeClosingControlPoints(&slot->record);
  return *slot;
}

std::vector<std::string> referenceFiles(const SampleSet& set) {
  std::vector<std::string> names = {pcb::versionlayout::kFile, pcb::panellayout::kPanelInfoFile,
                                    pcb::panellayout::kStepInfoFile, pcb::hierarchylayout::kFile,
                                    pcb::drilllayout::kFile};
  for (int i = 0; i < pcb::windowlayout::kFileCount; ++i) {
    names.push_back(pcb::referencefiles::windowFileName(i));
  }
  std::vector<std::string> texts;
  for (const std::string& name : names) {
    texts.push_back(pcb::recordFilePath(pcb::toWindowsPath(set.inspectFolder), name.c_str()));
  }
  return texts;
}

void pngDecode(benchmark::State& state, SampleSize size) {
  const std::vector<std::string> files = referenceFiles(sampleSet(size));
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const std::string& file : files) bytes += pcb::ByteRecordImage::open(file).size();
  }
  state.counters["decoded_MB"] = static_cast<double>(bytes) / 1e6;
}

// Every stream of the set, decoded one after the other from pixels already
// in memory.
void streamDecode(benchmark::State& state, SampleSize size) {
  const SampleSet& set = sampleSet(size);
  const std::string folder = pcb::toWindowsPath(set.inspectFolder);
  std::vector<pcb::ByteRecordImage> windowImages;
  for (int i = 0; i < 6; ++i) {
    windowImages.push_back(pcb::ByteRecordImage::open(pcb::windowFilePath(folder, i)));
  }
  const auto open = [&](const char* name) {
    return pcb::ByteRecordImage::open(pcb::recordFilePath(folder, name));
  };
  const auto panel = open(pcb::panellayout::kPanelInfoFile);
  const auto steps = open(pcb::panellayout::kStepInfoFile);
  const auto drills = open(pcb::drilllayout::kFile);
  const auto hierarchy = open(pcb::hierarchylayout::kFile);
  for (auto _ : state) {
    ReferenceData record;
    for (const auto& image : windowImages) {
      std::vector<ReferenceWindow> windows;
      pcb::decodeWindowList(image.data(), image.size(), &windows);
      benchmark::DoNotOptimize(windows.data());
    }
    pcb::decodePanelInfoStream(panel.data(), panel.size(), &record);
    std::vector<StepRecord> stepRecords;
    pcb::readStepInfoStream(steps.data(), steps.size(), &stepRecords);
    pcb::expandSteps(stepRecords, &record);
    pcb::decodeDrillsStream(drills.data(), drills.size(), &record.drills, &record.drillClasses);
    pcb::decodeHierarchyStream(hierarchy.data(), hierarchy.size(), &record.hierarchy);
    benchmark::DoNotOptimize(record.windows.data());
  }
}

void decodeReferenceSetOf(benchmark::State& state, SampleSize size) {
  const std::string folder = pcb::toWindowsPath(sampleSet(size).inspectFolder);
  for (auto _ : state) {
    ReferenceData record;
    if (!pcb::decodeReferenceSet(folder, &record).empty()) state.SkipWithError("decode failed");
  }
}

void convertWindows(benchmark::State& state, SampleSize size) {
  const DecodedSet& set = decodedSet(size);
  const auto& windows = set.record.windows;
  for (auto _ : state) {
    ScratchVector<WindowGeometry> targets(windows.size());
    pcb::parallelFor(static_cast<int>(windows.size()), [&](int i) {
      pcb::convertWindow(windows[i], &targets[i], set.record.scale);
    });
    state.PauseTiming();
    targets = ScratchVector<WindowGeometry>();
    state.ResumeTiming();
  }
  setPerWindowCounters(state, windows.size());
}

void regionTemplates(benchmark::State& state, SampleSize size) {
  const DecodedSet& set = decodedSet(size);
  ScratchVector<RegionTemplate> templates;
  for (auto _ : state) pcb::buildRegionTemplates(set.record.hierarchy, &templates);
  state.counters["templates"] = static_cast<double>(templates.size());
}

void regionMasks(benchmark::State& state, SampleSize size) {
  const DecodedSet& set = decodedSet(size);
  const auto& groups = set.record.regionGroups;
  std::vector<RegionMask> masks(groups.size());
  for (auto _ : state) {
    pcb::parallelFor(static_cast<int>(groups.size()), [&](int j) {
      pcb::makeRegionMask(groups[j], set.record.scale, set.panelImage.size(), &masks[j]);
    });
  }
  state.counters["groups"] = static_cast<double>(groups.size());
}

void convertDrills(benchmark::State& state, SampleSize size) {
  const DecodedSet& set = decodedSet(size);
  ScratchVector<DrillGeometry> drills;
  for (auto _ : state) {
    pcb::convertDrills(set.record.drills, set.record.drillClasses, &drills, set.record.scale);
  }
  state.counters["drills"] = static_cast<double>(drills.size());
}

void lineLabels(benchmark::State& state, SampleSize size) {
  const DecodedSet& set = decodedSet(size);
  ReferenceGeometry geometry;
  pcb::convertReferenceGeometry(set.record, set.panelImage, &geometry);
  for (auto _ : state) pcb::labelLineComponents(set.panelImage, &geometry);
  setPerWindowCounters(state, geometry.windows.size());
}

// The whole conversion on `threads` threads of the default team.
void convertOn(benchmark::State& state, SampleSize size, int threads) {
  const DecodedSet& set = decodedSet(size);
  const int before = omp_get_max_threads();
  omp_set_num_threads(threads);
  for (auto _ : state) {
    ReferenceGeometry geometry;
    pcb::convertReferenceGeometry(set.record, set.panelImage, &geometry);
    state.PauseTiming();
    geometry = ReferenceGeometry();
    state.ResumeTiming();
  }
  omp_set_num_threads(before);
  state.counters["threads"] = threads;
  setPerWindowCounters(state, set.record.windows.size());
}

// ---- resident memory, measured in a fresh process each ----

// The child's part: a cold load, then reloads of a changed set. Prints
// "baseline peak afterReloads" in bytes.
int runMemoryProbe(const std::string& sizeName) {
  SampleSize size = SampleSize::Small;
  for (SampleSize s : kSizes) {
    if (sampleName(s) == sizeName) size = s;
  }
  const SampleSet& set = sampleSet(size);
  const std::filesystem::path touched = inspectFile(set, kTouchedKeyFile);
  const std::string work = workFolder("memory-" + sizeName);
  if (chdir(work.c_str()) != 0) return 1;
  const ResidentMemory baseline = residentMemory();
  if (!resetPeakResidentMemory()) return 1;
  PCBOfflineData facade(set.root.c_str(), set.outer.c_str(), set.inner.c_str());
  if (!facade.getOfflineData4Inspect(0).valid()) return 1;
  const ResidentMemory cold = residentMemory();
  for (int i = 0; i < kReloads; ++i) {
    // The change check has whole-second resolution.
    std::filesystem::last_write_time(
        touched, std::filesystem::last_write_time(touched) + std::chrono::seconds(2));
    if (!facade.getOfflineData4Inspect(0).valid()) return 1;
  }
  const ResidentMemory reloaded = residentMemory();
  std::printf("%lld %lld %lld %lld\n", static_cast<long long>(baseline.current),
              static_cast<long long>(cold.peak), static_cast<long long>(cold.current),
              static_cast<long long>(reloaded.current));
  return 0;
}

void memoryOf(benchmark::State& state, SampleSize size) {
  const SampleSet& set = sampleSet(size);
  long long baseline = 0, peak = 0, afterCold = 0, afterReloads = 0;
  for (auto _ : state) {
    // The child finds the sets this process generated.
    const std::string command = "PCB_BENCH_DATA='" + benchFolderPath() + "' /proc/" +
                                std::to_string(getpid()) + "/exe " + kMemoryProbeFlag + set.name +
                                " 2>/dev/null";
    std::FILE* child = popen(command.c_str(), "r");
    const int read = child == nullptr ? 0
                                      : std::fscanf(child, "%lld %lld %lld %lld", &baseline, &peak,
                                                    &afterCold, &afterReloads);
    if (child == nullptr || pclose(child) != 0 || read != 4) {
      state.SkipWithError("memory probe failed");
    }
  }
  constexpr double kMiB = 1024.0 * 1024.0;
  state.counters["baseline_MiB"] = static_cast<double>(baseline) / kMiB;
  state.counters["cold_peak_MiB"] = static_cast<double>(peak) / kMiB;
  state.counters["after_cold_MiB"] = static_cast<double>(afterCold) / kMiB;
  state.counters["after_20_reloads_MiB"] = static_cast<double>(afterReloads) / kMiB;
}

// ---- registration ----

using SizedBenchmark = void (*)(benchmark::State&, SampleSize);

struct Entry {
  const char* name;
  SizedBenchmark run;
};

const Entry kEntries[] = {
    {"ColdInspect", coldInspect},
    {"DecodeFloor", decodeFloorOf},
    {"WarmInspect", warmInspect},
    {"StatusQueryFloor", statusFloorOf},
    {"Split/PngDecode", pngDecode},
    {"Split/StreamDecode", streamDecode},
    {"Split/DecodeReferenceSet", decodeReferenceSetOf},
    {"Split/ConvertWindows", convertWindows},
    {"Split/RegionTemplates", regionTemplates},
    {"Split/RegionMasks", regionMasks},
    {"Split/ConvertDrills", convertDrills},
    {"Split/LineLabels", lineLabels},
    {"Memory", memoryOf},
};

void registerAll() {
  for (SampleSize size : kSizes) {
    const std::string suffix = "/" + sampleName(size);
    for (const Entry& entry : kEntries) {
      auto* b = benchmark::RegisterBenchmark((entry.name + suffix).c_str(), entry.run, size)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
      if (std::strcmp(entry.name, "Memory") == 0) b->Iterations(1);
    }
    for (int threads : {1, omp_get_num_procs()}) {
      const std::string name = "Convert" + suffix + "/threads:" + std::to_string(threads);
      benchmark::RegisterBenchmark(name.c_str(), convertOn, size, threads)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
}

}  // namespace

}  // namespace pcbbench

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* flag = pcbbench::kMemoryProbeFlag;
    if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) {
      return pcbbench::runMemoryProbe(argv[i] + std::strlen(flag));
    }
  }
  // The log of every call lands in a folder of the bench, not here.
  if (chdir(pcbbench::workFolder("main").c_str()) != 0) return 1;
  pcbbench::registerAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
