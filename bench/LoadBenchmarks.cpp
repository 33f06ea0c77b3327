// Where the time and memory of a load go: cold and warm Inspect calls with
// their floors, the split of a cold load, resident memory, and the geometry
// conversion on one thread against all cores, over three sample sizes.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "FreshProcess.h"
#include "GeometryHash.h"
#include "LoadFloors.h"
#include "ProcessMemory.h"
#include "SampleSets.h"
#include "SealedSets.h"
#include "api/PCBOfflineData.h"
#include "api/PCBOfflineDataImpl.h"
#include "common/DataFileNames.h"
#include "common/LogFile.h"
#include "common/PathText.h"
#include "common/ScratchArena.h"
#include "geometry/DrillConversion.h"
#include "geometry/LineComponentLabels.h"
#include "geometry/ReferenceConversion.h"
#include "geometry/RegionTemplates.h"
#include "geometry/WindowConversion.h"
#include "platform/ParallelLoop.h"
#include "platform/RegularFile.h"
#include "reference/ByteRecordImage.h"
#include "reference/DrillDecoder.h"
#include "reference/DrillLayout.h"
#include "reference/FileDigests.h"
#include "reference/HierarchyDecoder.h"
#include "reference/HierarchyLayout.h"
#include "reference/PanelInfoDecoder.h"
#include "reference/PanelInfoLayout.h"
#include "reference/ReferenceFiles.h"
#include "reference/ReferenceSetLoader.h"
#include "reference/VersionLayout.h"
#include "reference/WindowDecoder.h"
#include "reference/WindowLayout.h"
#include "scribbet/LogFolder.h"

namespace pcbbench {

namespace {

constexpr int kReloads = 60;
constexpr const char* kMemoryProbeFlag = "--pcb_memory_probe=";
constexpr const char* kColdInspectFlag = "--pcb_cold_inspect=";
constexpr const char* kColdSealedFlag = "--pcb_cold_inspect_sealed=";
constexpr const char* kReloadInspectFlag = "--pcb_reload_inspect=";
constexpr const char* kGeometryHashFlag = "--pcb_geometry_hash=";
constexpr int kLoadsBeforeReload = 3;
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
      static_cast<double>(windows),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

SampleSize sizeNamed(const std::string& name) {
  for (SampleSize s : kSizes) {
    if (sampleName(s) == name) return s;
  }
  return SampleSize::Small;
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
  const auto elapsed = std::chrono::steady_clock::now() - start;
  return std::chrono::duration<double, std::milli>(elapsed).count();
}

// Moves the write time of every file of the set two seconds on (the change
// check reads whole seconds), so the next call reads the whole set again.
bool touchEveryFile(const SampleSet& set) {
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(set.root, error)) {
    if (!entry.is_regular_file()) continue;
    const auto time = std::filesystem::last_write_time(entry.path(), error);
    if (error) return false;
    std::filesystem::last_write_time(entry.path(), time + std::chrono::seconds(2), error);
    if (error) return false;
  }
  return !error;
}

// The child's report of a timed load: milliseconds, windows, and the scratch
// region in use and free at its end, in MiB.
void printTimedLoad(double milliseconds, const PCBOfflineData& facade) {
  const pcb::ScratchArena& arena = pcb::scratchArena();
  constexpr double kMiB = 1024.0 * 1024.0;
  const double taken = arena.bytesInUse() / kMiB;
  const double left = (arena.end() - arena.begin()) / kMiB - taken;
  std::printf("%.6f %zu %.1f %.1f\n", milliseconds, inspectGeometry(facade).windows.size(), taken,
              left);
}

// Times one Inspect call of a fresh facade; prints as printTimedLoad.
int runColdInspect(const SampleSet& set) {
  const auto start = std::chrono::steady_clock::now();
  PCBOfflineData facade(set.root.c_str(), set.outer.c_str(), set.inner.c_str());
  if (!facade.getOfflineData4Inspect(0).valid()) return 1;
  printTimedLoad(millisecondsSince(start), facade);
  return 0;
}

// A cold load of the set's sealed twin: what the manifest check costs.
int runColdInspectSealed(const SampleSet& set) { return runColdInspect(sealedTwin(set)); }

// Loads the set, changes every file and loads it again, kLoadsBeforeReload
// times untimed, then times one more such reload; prints as printTimedLoad.
int runReloadInspect(const SampleSet& set) {
  PCBOfflineData facade(set.root.c_str(), set.outer.c_str(), set.inner.c_str());
  for (int load = 0; load < kLoadsBeforeReload; ++load) {
    if (!facade.getOfflineData4Inspect(0).valid() || !touchEveryFile(set)) return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  if (!facade.getOfflineData4Inspect(0).valid()) return 1;
  printTimedLoad(millisecondsSince(start), facade);
  return 0;
}

// Prints the hash of the Inspect geometry and of the two panel images, in
// hexadecimal, after one load of a fresh facade.
int runGeometryHash(const SampleSet& set) {
  PCBOfflineData facade(set.root.c_str(), set.outer.c_str(), set.inner.c_str());
  if (!facade.getOfflineData4Inspect(0).valid()) return 1;
  const ReferenceSet& reference = facade.impl->data.inspectReference;
  std::printf("%s windows %zu geometry %016llx panel %016llx critical %016llx\n", set.name.c_str(),
              reference.geometry.windows.size(),
              static_cast<unsigned long long>(geometryHash(reference.geometry)),
              static_cast<unsigned long long>(imageHash(reference.panelImage.value)),
              static_cast<unsigned long long>(imageHash(reference.panelCriticalImage.value)));
  return 0;
}

// One repetition: the child of `flag` loads the set and reports its time.
void timedInChild(benchmark::State& state, const char* flag, const SampleSet& set) {
  std::vector<double> report;
  for (auto _ : state) {
    if (!runFreshProcess(flag, set.name, 4, &report)) {
      state.SkipWithError("the timed child failed; see its DebugMessage/Tarnwick.log");
      return;
    }
    state.SetIterationTime(report[0] / 1000.0);
  }
  state.counters["windows"] = report[1];
  state.counters["us_per_window"] = report[0] * 1000.0 / std::max(report[1], 1.0);
  state.counters["region_in_use_MiB"] = report[2];
  state.counters["region_free_MiB"] = report[3];
}

// ---- whole purpose calls and their floors ----

// A first load, timed inside a fresh process of its own per repetition, so
// that nothing run before (a used-up scratch region, warm allocator pools)
// changes it.
void coldInspect(benchmark::State& state, SampleSize size) {
  timedInChild(state, kColdInspectFlag, sampleSet(size));
}

// coldInspect of the sealed twin: the same files, checked against their
// manifest while they load.
void coldInspectSealed(benchmark::State& state, SampleSize size) {
  sealedTwin(sampleSet(size));  // made here, so no timed child makes it
  timedInChild(state, kColdSealedFlag, sampleSet(size));
}

// The work a manifest adds to a load, alone: the XXH3-128 of every file of
// the Inspect set, its bytes already in memory as the load holds them.
void manifestHash(benchmark::State& state, SampleSize size) {
  const SampleSet& set = sampleSet(size);
  std::vector<std::vector<std::uint8_t>> files;
  std::size_t total = 0;
  for (const std::string& name : pcb::referencefiles::allFiles()) {
    std::vector<std::uint8_t> bytes;
    const pcb::platform::FileRead read =
        pcb::platform::readRegularFile(pcb::filePathText(set.inspectFolder, name), &bytes);
    if (!read.ok()) continue;
    total += bytes.size();
    files.push_back(std::move(bytes));
  }
  for (auto _ : state) {
    for (const auto& bytes : files) {
      pcb::FileDigest digest = pcb::digestOf(bytes.data(), bytes.size());
      benchmark::DoNotOptimize(digest);
    }
  }
  state.counters["hashed_MB"] = static_cast<double>(total) / 1e6;
}

// A reload of a set whose every file changed, in a process that loaded it
// three times before: the steady state of a long-running station, its
// lists in the scratch chunks the sets it replaced gave back.
void reloadInspect(benchmark::State& state, SampleSize size) {
  timedInChild(state, kReloadInspectFlag, sampleSet(size));
}

void decodeFloorOf(benchmark::State& state, SampleSize size) {
  const InspectDecodes decodes = inspectDecodes(sampleSet(size));
  std::size_t bytes = 0;
  for (auto _ : state) bytes = decodeFloor(decodes);
  state.counters["decoded_MB"] = static_cast<double>(bytes) / 1e6;
}

void fastDecodeFloorOf(benchmark::State& state, SampleSize size) {
  const InspectDecodes decodes = inspectDecodes(sampleSet(size));
  std::size_t bytes = 0;
  int leftToOpenCv = 0;
  for (auto _ : state) bytes = fastDecodeFloor(decodes, &leftToOpenCv);
  state.counters["decoded_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["left_to_opencv"] = leftToOpenCv;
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

// The lines a warm Inspect call of `facade` logs, as the log file holds them;
// empty when the log cannot be read.
std::vector<std::string> warmCallLines(PCBOfflineData& facade, benchmark::State& state) {
  inspect(facade, state);
  // Where the calls log, by the log's own rule (a host's PCB_LOG_FOLDER).
  const std::filesystem::path file = pcb::LogFolder().resolve(pcb::kLogFile);
  std::error_code error;
  const auto before = std::filesystem::file_size(file, error);
  inspect(facade, state);
  std::vector<std::string> lines;
  if (error) return lines;
  std::ifstream log(file, std::ios::binary);
  log.seekg(static_cast<std::streamoff>(before));
  if (!log) return lines;
  for (std::string line; std::getline(log, line);) lines.push_back(line + '\n');
  return lines;
}

void warmFloorOf(benchmark::State& state, SampleSize size) {
  const SampleSet& set = sampleSet(size);
  const std::vector<std::string> lines = warmCallLines(*makeFacade(set), state);
  if (lines.empty()) {
    state.SkipWithError("cannot read the warm call's lines from the log");
    return;
  }
  const std::vector<std::string> texts = warmStatusQueries(set);
  // A file of its own beside the log, opened for appending as a log is.
  const char* const floorLog = "warm-floor.log";
  const int fd = ::open(floorLog, O_WRONLY | O_APPEND | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    state.SkipWithError("cannot open warm-floor.log");
    return;
  }
  int found = 0;
  for (auto _ : state) found = warmFloor(texts, lines, fd);
  ::close(fd);
  ::unlink(floorLog);
  if (found < 0) {
    state.SkipWithError("cannot write warm-floor.log");
  } else if (found != static_cast<int>(texts.size())) {
    state.SkipWithError("a queried file is missing");
  }
  state.counters["files"] = found;
  state.counters["log_lines"] = static_cast<double>(lines.size());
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

// The reference files on one thread: cv::imread against the fast path.
std::vector<std::string> nativeReferenceFiles(const SampleSet& set) {
  std::vector<std::string> paths;
  for (const char* name :
       {pcb::datafiles::kVersionInfo, pcb::datafiles::kPanelInfo, pcb::datafiles::kStepInfo,
        pcb::datafiles::kPanelHierarchy, pcb::datafiles::kClassifiedDrills}) {
    paths.push_back(inspectFile(set, name));
  }
  for (int i = 0; i < pcb::datafiles::kWindowFileCount; ++i) {
    paths.push_back(inspectFile(set, pcb::datafiles::windowFileName(i)));
  }
  return paths;
}

void referenceFilesImread(benchmark::State& state, SampleSize size) {
  const std::vector<std::string> paths = nativeReferenceFiles(sampleSet(size));
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const std::string& path : paths) bytes += imreadBytes(path);
  }
  state.counters["decoded_MB"] = static_cast<double>(bytes) / 1e6;
}

void referenceFilesFast(benchmark::State& state, SampleSize size) {
  const std::vector<std::string> paths = nativeReferenceFiles(sampleSet(size));
  std::size_t bytes = 0;
  int leftToOpenCv = 0;
  for (auto _ : state) {
    bytes = 0;
    leftToOpenCv = 0;
    for (const std::string& path : paths) bytes += fastDecodedBytes(path, &leftToOpenCv);
  }
  state.counters["decoded_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["left_to_opencv"] = leftToOpenCv;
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
    // A stream that stops early would be timed as a fast one.
    bool decoded = true;
    for (const auto& image : windowImages) {
      std::vector<ReferenceWindow> windows;
      decoded &= pcb::decodeWindowList(image.data(), image.size(), &windows).ok();
      benchmark::DoNotOptimize(windows.data());
    }
    decoded &= pcb::decodePanelInfoStream(panel.data(), panel.size(), &record).ok();
    std::vector<StepRecord> stepRecords;
    decoded &= pcb::readStepInfoStream(steps.data(), steps.size(), &stepRecords).ok();
    decoded &= pcb::expandSteps(stepRecords, &record).ok();
    decoded &=
        pcb::decodeDrillsStream(drills.data(), drills.size(), &record.drills, &record.drillClasses)
            .ok();
    decoded &=
        pcb::decodeHierarchyStream(hierarchy.data(), hierarchy.size(), &record.hierarchy).ok();
    if (!decoded) state.SkipWithError("a stream did not decode");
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
    pcb::parallelFor(static_cast<int>(windows.size()),
                     [&](int i) { pcb::convertWindow(windows[i], &targets[i], set.record.scale); });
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

// The whole conversion on `threads` threads of the loop team.
void convertOn(benchmark::State& state, SampleSize size, int threads) {
  const DecodedSet& set = decodedSet(size);
  const int before = pcb::loopThreads();
  pcb::setLoopThreads(threads);
  for (auto _ : state) {
    ReferenceGeometry geometry;
    pcb::convertReferenceGeometry(set.record, set.panelImage, &geometry);
    state.PauseTiming();
    geometry = ReferenceGeometry();
    state.ResumeTiming();
  }
  pcb::setLoopThreads(before);
  state.counters["threads"] = threads;
  setPerWindowCounters(state, set.record.windows.size());
}

// The line labels alone on `threads` threads of the loop team.
void labelsOn(benchmark::State& state, SampleSize size, int threads) {
  const DecodedSet& set = decodedSet(size);
  ReferenceGeometry geometry;
  pcb::convertReferenceGeometry(set.record, set.panelImage, &geometry);
  const int before = pcb::loopThreads();
  pcb::setLoopThreads(threads);
  for (auto _ : state) pcb::labelLineComponents(set.panelImage, &geometry);
  pcb::setLoopThreads(before);
  state.counters["threads"] = threads;
  setPerWindowCounters(state, geometry.windows.size());
}

// ---- resident memory, measured in a fresh process each ----

// The child's part: a cold load, then reloads of a changed set. Prints, in
// bytes, the resident memory before, at the peak of and after the cold load
// and after the reloads, the scratch region in use after the cold load and
// after the reloads, and the most of it in use at any time.
int runMemoryProbe(const SampleSet& set) {
  const std::filesystem::path touched = inspectFile(set, kTouchedKeyFile);
  const ResidentMemory baseline = residentMemory();
  if (!resetPeakResidentMemory()) return 1;
  PCBOfflineData facade(set.root.c_str(), set.outer.c_str(), set.inner.c_str());
  if (!facade.getOfflineData4Inspect(0).valid()) return 1;
  const ResidentMemory cold = residentMemory();
  const pcb::ScratchArena& arena = pcb::scratchArena();
  const auto regionAfterCold = static_cast<long long>(arena.bytesInUse());
  for (int i = 0; i < kReloads; ++i) {
    // The change check has whole-second resolution.
    std::filesystem::last_write_time(
        touched, std::filesystem::last_write_time(touched) + std::chrono::seconds(2));
    if (!facade.getOfflineData4Inspect(0).valid()) return 1;
  }
  const ResidentMemory reloaded = residentMemory();
  std::printf("%lld %lld %lld %lld %lld %lld %lld\n", static_cast<long long>(baseline.current),
              static_cast<long long>(cold.peak), static_cast<long long>(cold.current),
              static_cast<long long>(reloaded.current), regionAfterCold,
              static_cast<long long>(arena.bytesInUse()),
              static_cast<long long>(arena.peakBytesInUse()));
  return 0;
}

void memoryOf(benchmark::State& state, SampleSize size) {
  const SampleSet& set = sampleSet(size);
  std::vector<double> report(7, 0.0);
  for (auto _ : state) {
    if (!runFreshProcess(kMemoryProbeFlag, set.name, 7, &report)) {
      state.SkipWithError("memory probe failed");
      return;
    }
  }
  const double baseline = report[0], peak = report[1], afterCold = report[2];
  const double afterReloads = report[3], coldRegion = report[4];
  const double reloadedRegion = report[5], peakRegion = report[6];
  constexpr double kMiB = 1024.0 * 1024.0;
  state.counters["baseline_MiB"] = baseline / kMiB;
  state.counters["cold_peak_MiB"] = peak / kMiB;
  state.counters["after_cold_MiB"] = afterCold / kMiB;
  state.counters["after_60_reloads_MiB"] = afterReloads / kMiB;
  state.counters["cold_region_MiB"] = coldRegion / kMiB;
  state.counters["region_after_reloads_MiB"] = reloadedRegion / kMiB;
  state.counters["region_peak_MiB"] = peakRegion / kMiB;
}

// ---- registration ----

using SizedBenchmark = void (*)(benchmark::State&, SampleSize);

struct Entry {
  const char* name;
  SizedBenchmark run;
};

const Entry kEntries[] = {
    {"ColdInspect", coldInspect},
    {"ColdInspectSealed", coldInspectSealed},
    {"ReloadInspect", reloadInspect},
    {"DecodeFloor", decodeFloorOf},
    {"FastDecodeFloor", fastDecodeFloorOf},
    {"WarmInspect", warmInspect},
    {"StatusQueryFloor", statusFloorOf},
    {"WarmFloor", warmFloorOf},
    {"Split/PngDecode", pngDecode},
    {"Split/ReferenceFilesImread", referenceFilesImread},
    {"Split/ReferenceFilesFast", referenceFilesFast},
    {"Split/StreamDecode", streamDecode},
    {"Split/DecodeReferenceSet", decodeReferenceSetOf},
    {"Split/ManifestHash", manifestHash},
    {"Split/ConvertWindows", convertWindows},
    {"Split/RegionTemplates", regionTemplates},
    {"Split/RegionMasks", regionMasks},
    {"Split/ConvertDrills", convertDrills},
    {"Split/LineLabels", lineLabels},
    {"Memory", memoryOf},
};

// Timed in fresh children, each repetition a process of its own; the figure
// is the median of the repetitions.
constexpr int kChildRepetitions = 3;

bool inChildren(const char* name) {
  return std::strcmp(name, "ColdInspect") == 0 || std::strcmp(name, "ColdInspectSealed") == 0 ||
         std::strcmp(name, "ReloadInspect") == 0;
}

void registerAll() {
  for (SampleSize size : kSizes) {
    const std::string suffix = "/" + sampleName(size);
    for (const Entry& entry : kEntries) {
      auto* b = benchmark::RegisterBenchmark((entry.name + suffix).c_str(), entry.run, size)
                    ->Unit(benchmark::kMillisecond);
      if (inChildren(entry.name)) {
        b->UseManualTime()->Iterations(1)->Repetitions(kChildRepetitions);
      } else {
        b->UseRealTime();
      }
      if (std::strcmp(entry.name, "Memory") == 0) b->Iterations(1);
    }
    for (int threads : {1, static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))}) {
      const std::string threadSuffix = suffix + "/threads:" + std::to_string(threads);
      benchmark::RegisterBenchmark(("Convert" + threadSuffix).c_str(), convertOn, size, threads)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
      benchmark::RegisterBenchmark(("Labels" + threadSuffix).c_str(), labelsOn, size, threads)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
}

}  // namespace

}  // namespace pcbbench

namespace pcbbench {

namespace {

using ChildRun = int (*)(const SampleSet& set);

struct ChildMode {
  const char* flag;
  const char* logFolder;  // the folder of the child's log, before "-<set>"
  ChildRun run;
};

const ChildMode kChildModes[] = {
    {kMemoryProbeFlag, "memory", runMemoryProbe},
    {kColdInspectFlag, "cold", runColdInspect},
    {kColdSealedFlag, "cold-sealed", runColdInspectSealed},
    {kReloadInspectFlag, "reload", runReloadInspect},
    {kGeometryHashFlag, "hash", runGeometryHash},
};

// The part a fresh child process plays, when this is one; -1 otherwise.
// Each child writes its log in a folder of its own mode and set, emptied first.
int runChildMode(int argc, char** argv) {
  for (const ChildMode& mode : kChildModes) {
    const char* value = flagValue(argc, argv, mode.flag);
    if (value == nullptr) continue;
    const SampleSet& set = sampleSet(sizeNamed(value));
    const std::string work = workFolder(std::string(mode.logFolder) + "-" + set.name);
    if (chdir(work.c_str()) != 0) return 1;
    return mode.run(set);
  }
  return -1;
}

}  // namespace

}  // namespace pcbbench

int main(int argc, char** argv) {
  if (const int child = pcbbench::runChildMode(argc, argv); child >= 0) return child;
  // The log of every call lands in a folder of the bench, not here.
  if (chdir(pcbbench::workFolder("main").c_str()) != 0) return 1;
  pcbbench::registerAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
