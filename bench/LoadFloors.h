#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "SampleSets.h"

namespace pcbbench {

// The PNG files an Inspect call of camera 0 decodes (native paths), grouped
// as the loader decodes them: one after the other on the calling thread, and
// the reference files on its four decoding threads.
struct InspectDecodes {
  std::vector<std::string> onCallingThread;  // targets, panel images, version, stage-two histograms
  std::array<std::string, 6> windowFiles;    // decoded in parallel on the window thread
  std::vector<std::string> panelFiles;       // panel and step information, one thread
  std::string drillFile;
  std::string hierarchyFile;
};

InspectDecodes inspectDecodes(const SampleSet& set);

// The path texts of every file whose status and write time an Inspect call
// of camera 0 queries, in call order.
std::vector<std::string> inspectStatusQueries(const SampleSet& set);

// The decode floor: cv::imread in grayscale mode of every file of `decodes`,
// on the loader's threads (calling thread, then four threads with the six
// window files in parallel). Returns the decoded bytes.
std::size_t decodeFloor(const InspectDecodes& decodes);

// The fast decode floor: as decodeFloor, each file read into memory and
// decoded by the exact gray PNG path (OpenCV for any file it leaves). Returns
// the decoded bytes; `leftToOpenCv`, when given, counts the files the fast path
// did not take.
std::size_t fastDecodeFloor(const InspectDecodes& decodes, int* leftToOpenCv = nullptr);

// One file decoded as the fast decode floor decodes it: the bytes read whole,
// the exact gray PNG path, OpenCV's decode of the bytes when it declines.
// Returns the decoded bytes; counts a declined file in `leftToOpenCv`.
std::size_t fastDecodedBytes(const std::string& path, int* leftToOpenCv);

// cv::imread in grayscale mode of one file; the decoded bytes.
std::size_t imreadBytes(const std::string& path);

// The status-query floor: the file-status query and the last-write-time query
// of each path text. Returns how many files were found.
int statusQueryFloor(const std::vector<std::string>& pathTexts);

// The path texts of every file a warm Inspect call of camera 0 must query
// at least once: the files it checks (inspectStatusQueries) and the two
// stage-two histogram images it reads on every call.
std::vector<std::string> warmStatusQueries(const SampleSet& set);

// The warm floor: one file-status query of each path text (a status query
// gives the write time too), and each of `lines` (each ending in a line
// break) written to the file open at `fd`, one write a line. Returns how
// many files were found.
int warmFloor(const std::vector<std::string>& pathTexts, const std::vector<std::string>& lines,
              int fd);

}  // namespace pcbbench
