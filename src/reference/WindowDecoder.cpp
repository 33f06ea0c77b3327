/*
 * Decodes the window files of a folder into one flat list. A parallel loop gives each file its own
 * list and result slot, and the nested record readers fill that list from the file's bytes. After
 * the loop the first failure in file order ends the decode; otherwise the count of each file is
 * stored and the lists are moved together in file order.
 */
#include "reference/WindowDecoder.h"

#include <algorithm>
#include <array>
#include <utility>

#include "common/PathText.h"
#include "platform/ParallelLoop.h"
#include "reference/ByteRecordImage.h"
#include "reference/ByteRecordReader.h"
#include "reference/ReferenceFiles.h"
#include "reference/WindowLayout.h"

namespace pcb {

namespace {

using namespace windowlayout;

// Fields are read in wire order and the chain stops at the first failed read. Reordering the calls
// here or in the readers below would assign bytes to the wrong fields.
bool readPartItem(ByteRecordReader& reader, PartItem& item) {
  return reader.readU32(item.value) && reader.readPoints2f(item.points);
}

bool readWindowPart(ByteRecordReader& reader, WindowPart& part) {
  return reader.readU8(part.partFlag) && reader.readPoints2f(part.controlPoints) &&
         reader.readPoints2f(part.contour) && reader.readPoints2f(part.auxPoints) &&
         reader.readList(part.items, kMinItemBytes, readPartItem);
}

// The wire carries the boundary last, after the trail.
bool readWindowFeature(ByteRecordReader& reader, WindowFeature& feature) {
  // Not on the wire, so it is cleared by hand; a feature object that is used again would otherwise
  // keep old polygons.
  feature.sparePolygons.clear();
  return reader.readU32(feature.header[0]) && reader.readU32(feature.header[1]) &&
         reader.readU32(feature.header[2]) && reader.readPoint2f(feature.center) &&
         reader.readF32(feature.size) && reader.readPolygons2f(feature.polygons) &&
         reader.readWords(feature.wordsA) && reader.readWords(feature.wordsB) &&
         reader.readPoints2f(feature.corners) && reader.readF32(feature.width) &&
         reader.readU32(feature.code) && reader.readRaw8(feature.pair) &&
         reader.readPolygons2f(feature.polygonsB) && reader.readRaw16(feature.block) &&
         reader.readPolygons2f(feature.polygonsC) && reader.readWords(feature.wordsC) &&
         reader.readPoints2f(feature.trail) && reader.readPoints2f(feature.boundary);
}

// The whole list of parts comes before the first feature.
bool readWindow(ByteRecordReader& reader, ReferenceWindow& window) {
  return reader.readU32(window.id) && reader.readU32(window.second) && reader.readBox(window.roi) &&
         reader.readList(window.parts, kMinPartBytes, readWindowPart) &&
         reader.readList(window.features, kMinFeatureBytes, readWindowFeature);
}

DecodeResult decodeWindowFile(const std::string& pathText, std::vector<ReferenceWindow>* windows,
                              FileDigests* digests) {
  const ByteRecordImage image = ByteRecordImage::open(pathText, digests);
  // A file that cannot be opened leaves `windows` as it was, while a failed decode empties it.
  if (!image.read().ok()) return openResult(image);
  return decodeWindowList(image.data(), image.size(), windows);
}

// Moves the lists, in file order, into one list sized once.
void mergeWindowLists(std::array<std::vector<ReferenceWindow>, kFileCount>& lists,
                      std::vector<ReferenceWindow>* merged) {
  // Where each file's windows start in the merged list: sizes 3, 0, 2, 1, 0, 4 give begins 0, 3,
  // 3, 5, 6, 6 and a total of 10.
  std::array<std::size_t, kFileCount> begins{};
  std::size_t total = 0;
  for (int i = 0; i < kFileCount; ++i) {
    begins[i] = total;
    total += lists[i].size();
  }
  merged->clear();
  // Sized before the loop, so no iteration reallocates and each one writes only its own range,
  // without a lock.
  merged->resize(total);
  parallelFor(kFileCount, [&](int i) {
    std::move(lists[i].begin(), lists[i].end(), merged->begin() + begins[i]);
  });
}

}  // namespace

std::string windowFilePath(const std::string& folderText, int index) {
  return recordFilePath(folderText, referencefiles::windowFileName(index).c_str());
}

DecodeResult decodeWindowList(const std::uint8_t* data, std::size_t size,
                              std::vector<ReferenceWindow>* windows) {
  DecodeResult result = guardedDecode([&] {
    ByteRecordReader reader(data, size);
    if (!reader.readList(*windows, kMinWindowBytes, readWindow)) {
      return DecodeResult::failure(std::string("window list: ") + reader.error());
    }
    return DecodeResult::success();
  });
  // The list is read straight into `windows`, so a failure midway can leave some of them there.
  // Clearing after the guard also covers a failure that the guard itself returns.
  if (!result.ok()) windows->clear();
  return result;
}

DecodeResult decodeWindows(const std::string& folderText, ReferenceData* record,
                           FileDigests* digests) {
  return guardedDecode([&] {
    // Emptied first, so that every failure below leaves no windows and zero counts.
    record->windows.clear();
    record->windowFileCounts = {};
    std::array<std::vector<ReferenceWindow>, kFileCount> lists;
    std::vector<DecodeResult> results(kFileCount, DecodeResult::success());
    // The guard inside the body turns an exception into that file's result, so it does not leave
    // the loop. `digests` is one object handed to all iterations.
    parallelFor(kFileCount, [&](int i) {
      // Each iteration owns list i and result i.
      results[i] = guardedDecode([&] {
        const std::string path = windowFilePath(folderText, i);
        return withContext(referencefiles::windowFileName(i),
                           decodeWindowFile(path, &lists[i], digests));
      });
    });
    // Scanned by index, not by completion: when files 2 and 4 both fail, file 2 is reported on
    // every run.
    for (const DecodeResult& result : results) {
      if (!result.ok()) return result;
    }
    // The merged list does not mark where a file ends; these counts do. With counts 3, 0, 2,
    // window 3 is the first of file 2.
    for (int i = 0; i < kFileCount; ++i) record->windowFileCounts[i] = lists[i].size();
    mergeWindowLists(lists, &record->windows);
    return DecodeResult::success();
  });
}

}  // namespace pcb
