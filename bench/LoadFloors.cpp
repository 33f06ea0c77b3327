/*
 * Builds the lists of files an Inspect call touches and does only the bare input work on them, as
 * lower bounds to hold the measured loads against. The decode floors take the paths from
 * inspectDecodes, run one decode function over them on a fixed thread layout and return the
 * decoded bytes. The status and warm floors take flat path lists and return how many files were
 * found, so a caller can compare that with the list length. Path lists are built apart from the
 * floors, which keeps their cost out of a timed loop.
 */
#include "LoadFloors.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <thread>

#include "api/DataFolders.h"
#include "common/DataFileNames.h"
#include "common/PathText.h"
#include "platform/FileStatus.h"
#include "platform/ParallelLoop.h"
#include "platform/WriteTime.h"
#include "reference/DrillLayout.h"
#include "reference/GrayPngDecoder.h"
#include "reference/HierarchyLayout.h"
#include "reference/PanelInfoLayout.h"
#include "reference/ReferenceFiles.h"
#include "reference/TargetLayout.h"
#include "reference/VersionLayout.h"
#include "reference/WindowLayout.h"

namespace pcbbench {

namespace {

// The reference files an Inspect call reads before the reference set.
constexpr const char* kTargetAndImageFiles[] = {
    pcb::targetlayout::kCcdTargetsFile, pcb::targetlayout::kRegistrationTargetsFile,
    pcb::targetlayout::kComplementTargetsFile, pcb::referencefiles::kPanelImageFile,
    pcb::referencefiles::kPanelCriticalImageFile};

using Decode = std::size_t (*)(const std::string& path);

// Decode is a plain function pointer with no room for a counter argument, so the count travels
// through this variable. It is atomic because several loader threads add to it at once.
// Overlapping fastDecodeFloor calls would mix their counts.
std::atomic<int> declinedFiles{0};

// Counts into a local int first, since fastDecodedBytes increments a plain int that threads could
// not share.
std::size_t fastBytesCounted(const std::string& path) {
  int declined = 0;
  const std::size_t bytes = fastDecodedBytes(path, &declined);
  declinedFiles += declined;
  return bytes;
}

std::size_t decodeAll(const std::vector<std::string>& paths, Decode decode) {
  std::size_t bytes = 0;
  for (const std::string& path : paths) bytes += decode(path);
  return bytes;
}

// Each index writes its own slot of `bytes`, so the loop needs no lock; the sum is taken
// afterwards on the calling thread.
std::size_t decodeWindowFiles(const std::array<std::string, 6>& paths, Decode decode) {
  std::array<std::size_t, 6> bytes{};
  pcb::parallelFor(6, [&](int i) { bytes[i] = decode(paths[i]); });
  std::size_t total = 0;
  for (std::size_t b : bytes) total += b;
  return total;
}

// The loader's threads: the calling thread, then four threads with the six
// window files in parallel.
std::size_t decodeOnLoaderThreads(const InspectDecodes& decodes, Decode decode) {
  // Finished before any thread starts, so this part adds its full time to the floor instead of
  // overlapping the rest.
  std::size_t onCaller = decodeAll(decodes.onCallingThread, decode);
  std::size_t windows = 0, panel = 0, drills = 0, hierarchy = 0;
  std::thread threads[] = {
      std::thread([&] { windows = decodeWindowFiles(decodes.windowFiles, decode); }),
      std::thread([&] { panel = decodeAll(decodes.panelFiles, decode); }),
      std::thread([&] { drills = decode(decodes.drillFile); }),
      std::thread([&] { hierarchy = decode(decodes.hierarchyFile); }),
  };
  // The threads write to locals of this function by reference, so all must be joined before the
  // sum is read or the function returns.
  for (std::thread& thread : threads) thread.join();
  return onCaller + windows + panel + drills + hierarchy;
}

}  // namespace

// Groups the paths by the thread that decodes them. The calling thread gets eight: the five target
// and image files, the version file and the two histograms of index 0.
InspectDecodes inspectDecodes(const SampleSet& set) {
  const pcb::DataFolders folders = pcb::makeDataFolders(set.root, set.outer, set.inner);
  const std::string& reference = folders.inspectReferenceFolder;
  const std::string stage2 = folders.learnResultFolder + "/" + pcb::datafiles::kStage2Folder + "/";
  InspectDecodes decodes;
  for (const char* name : kTargetAndImageFiles) {
    decodes.onCallingThread.push_back(reference + "/" + name);
  }
  decodes.onCallingThread.push_back(reference + "/" + pcb::versionlayout::kFile);
  decodes.onCallingThread.push_back(stage2 + pcb::datafiles::conductorHistogramFileName(0));
  decodes.onCallingThread.push_back(stage2 + pcb::datafiles::laminateHistogramFileName(0));
  // `windowFiles` holds six entries, so kFileCount must not exceed six.
  for (int i = 0; i < pcb::windowlayout::kFileCount; ++i) {
    decodes.windowFiles[i] = reference + "/" + pcb::referencefiles::windowFileName(i);
  }
  decodes.panelFiles = {reference + "/" + pcb::panellayout::kPanelInfoFile,
                        reference + "/" + pcb::panellayout::kStepInfoFile};
  decodes.drillFile = reference + "/" + pcb::drilllayout::kFile;
  decodes.hierarchyFile = reference + "/" + pcb::hierarchylayout::kFile;
  return decodes;
}

// Repeats are kept: a name in both the fixed list and changeKeyFiles is queried twice and counts
// twice in the floor's result.
std::vector<std::string> inspectStatusQueries(const SampleSet& set) {
  const pcb::DataFolders folders = pcb::makeDataFolders(set.root, set.outer, set.inner);
  const std::string& reference = folders.inspectReferenceFolder;
  std::vector<std::string> texts;
  const auto add = [&](const std::string& folder, const std::string& name) {
    texts.push_back(pcb::filePathText(folder, name));
  };
  add(folders.calibrationFolder, pcb::datafiles::kStationConfig);
  add(folders.calibrationFolder, pcb::datafiles::cameraFileName(0));
  for (const char* name : kTargetAndImageFiles) add(reference, name);
  for (const std::string& name : pcb::referencefiles::changeKeyFiles()) add(reference, name);
  add(folders.settingsFolder, pcb::datafiles::kOnlineSettings);
  add(folders.globalSettingsFolder, pcb::datafiles::kDefectTypeDescription);
  for (const char* stage : {pcb::datafiles::kStage1Folder, pcb::datafiles::kStage2Folder,
                            pcb::datafiles::kStage3Folder}) {
    add(folders.learnResultFolder + "/" + stage, pcb::datafiles::cameraFileName(0));
  }
  return texts;
}

// An unreadable file gives an empty image and so 0 bytes. Grayscale pixels take one byte each, so
// a 1000 x 500 image counts as 500000.
std::size_t imreadBytes(const std::string& path) {
  const cv::Mat image = cv::imread(path, cv::IMREAD_GRAYSCALE);
  return image.total() * image.elemSize();
}

// Adds to `*leftToOpenCv` without resetting it, so one counter can span many files; the pointer
// must not be null.
std::size_t fastDecodedBytes(const std::string& path, int* leftToOpenCv) {
  // Opening at the end makes tellg return the file size. If the open fails the buffer stays empty,
  // and the seek and read below do nothing.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::vector<std::uint8_t> bytes(in ? static_cast<std::size_t>(in.tellg()) : 0);
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  cv::Mat image;
  if (!pcb::decodeGrayPng(bytes.data(), bytes.size(), &image)) {
    // Counted before the check for an empty buffer, so a declined file with no bytes raises the
    // count although imdecode is not called.
    ++*leftToOpenCv;
    if (!bytes.empty()) image = cv::imdecode(bytes, cv::IMREAD_GRAYSCALE);
  }
  return image.total() * image.elemSize();
}

std::size_t decodeFloor(const InspectDecodes& decodes) {
  return decodeOnLoaderThreads(decodes, imreadBytes);
}

std::size_t fastDecodeFloor(const InspectDecodes& decodes, int* leftToOpenCv) {
  // Reset before the threads start and read after they are joined, so the count covers this call
  // alone. With two files declined on different threads, the caller gets 2.
  declinedFiles = 0;
  const std::size_t bytes = decodeOnLoaderThreads(decodes, fastBytesCounted);
  if (leftToOpenCv != nullptr) *leftToOpenCv = declinedFiles.load();
  return bytes;
}

int statusQueryFloor(const std::vector<std::string>& pathTexts) {
  int found = 0;
  std::int64_t times = 0;
  pcb::platform::FileStatus status;
  for (const std::string& text : pathTexts) {
    if (!pcb::platform::queryFileStatus(text.c_str(), &status)) continue;
    // The sum exists only to give the write times a use; with DoNotOptimize below, the compiler
    // cannot drop them as unused.
    times += pcb::platform::lastWriteTimeOf(text.c_str());
    ++found;
  }
  benchmark::DoNotOptimize(times);
  return found;
}

// Adds the two stage 2 histograms to the Inspect queries; inspectDecodes lists the same two for
// decoding.
std::vector<std::string> warmStatusQueries(const SampleSet& set) {
  std::vector<std::string> texts = inspectStatusQueries(set);
  const pcb::DataFolders folders = pcb::makeDataFolders(set.root, set.outer, set.inner);
  const std::string stage2 = folders.learnResultFolder + "/" + pcb::datafiles::kStage2Folder;
  texts.push_back(pcb::filePathText(stage2, pcb::datafiles::conductorHistogramFileName(0)));
  texts.push_back(pcb::filePathText(stage2, pcb::datafiles::laminateHistogramFileName(0)));
  return texts;
}

// Makes all queries first, then one write call per line, so each line costs its own system call.
// The caller opens and closes `fd`.
int warmFloor(const std::vector<std::string>& pathTexts, const std::vector<std::string>& lines,
              int fd) {
  int found = 0;
  pcb::platform::FileStatus status;
  for (const std::string& text : pathTexts) {
    if (pcb::platform::queryFileStatus(text.c_str(), &status)) ++found;
  }
  for (const std::string& line : lines) {
    // A short write counts as a failure too. The -1 cannot be confused with a count of found
    // files, which is never negative.
    if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return -1;
  }
  return found;
}

}  // namespace pcbbench
