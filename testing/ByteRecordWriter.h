#pragma once

// The writer of test data: every byte-record encoding of the reference and
// target files, whole folders of them, and the corruption verbs of the
// malformed-stream tests. Never part of the installed library.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "reference/WindowLayout.h"
#include "reference/records/ClassifiedDrills.h"
#include "reference/records/PanelHierarchy.h"
#include "reference/records/PanelInfo.h"
#include "reference/records/ReferenceData.h"
#include "reference/records/ReferenceWindow.h"
#include "reference/records/TargetRecords.h"

namespace pcb {

using Bytes = std::vector<std::uint8_t>;

// Builds a byte-record stream: little-endian values back to back, in the
// encodings the reference and target files use. Every call appends and
// returns the writer, so a stream reads as one chain. The tests, the fuzz
// seeds and the sample data set of the command-line tool all write their
// reference and target files with it. Not thread-safe; one writer per stream.
class ByteRecordWriter {
 public:
  ByteRecordWriter& u8(std::uint8_t value);
  ByteRecordWriter& i32(std::int32_t value);
  ByteRecordWriter& u32(std::uint32_t value);
  ByteRecordWriter& f32(float value);
  ByteRecordWriter& bool32(std::uint32_t word);  // any nonzero word reads as true
  ByteRecordWriter& raw(const void* data, std::size_t size);
  template <std::size_t N>
  ByteRecordWriter& raw(const std::array<std::uint8_t, N>& field) {
    return raw(field.data(), N);
  }
  ByteRecordWriter& point2f(cv::Point2f point);
  ByteRecordWriter& point(cv::Point point);
  ByteRecordWriter& box(const cv::Rect2f& box);       // four floats x, y, width, height
  ByteRecordWriter& string(const std::string& text);  // u64 length, then the bytes
  ByteRecordWriter& matrix(const cv::Mat& matrix);    // type, cols, rows, rows of data
  ByteRecordWriter& count(std::size_t count);         // i32 list count

  template <class A>
  ByteRecordWriter& points2f(const std::vector<cv::Point2f, A>& points) {
    count(points.size());
    for (const cv::Point2f& p : points) point2f(p);
    return *this;
  }
  template <class Polygons>
  ByteRecordWriter& polygons2f(const Polygons& polygons) {
    count(polygons.size());
    for (const auto& polygon : polygons) points2f(polygon);
    return *this;
  }
  template <class Groups>
  ByteRecordWriter& polygonGroups2f(const Groups& groups) {
    count(groups.size());
    for (const auto& group : groups) polygons2f(group);
    return *this;
  }
  template <class A>
  ByteRecordWriter& words(const std::vector<std::uint32_t, A>& words) {
    count(words.size());
    for (std::uint32_t w : words) u32(w);
    return *this;
  }
  ByteRecordWriter& polygons2i(const std::vector<std::vector<cv::Point>>& polygons);
  ByteRecordWriter& matrices(const std::vector<cv::Mat>& matrices);

  // Record encoders, each in the wire order of its file.
  ByteRecordWriter& window(const ReferenceWindow& window);
  ByteRecordWriter& windowPart(const WindowPart& part);
  ByteRecordWriter& windowFeature(
      const WindowFeature& feature);  // boundary last, no spare polygons
  ByteRecordWriter& stepRecord(const StepRecord& step);
  ByteRecordWriter& hierarchyNode(const HierarchyNode& node);
  ByteRecordWriter& nodeMap(const std::map<std::string, std::vector<HierarchyNode>>& nodes);
  ByteRecordWriter& drill(const ClassifiedDrill& drill);
  ByteRecordWriter& drillClass(const DrillClass& drillClass);
  ByteRecordWriter& targetRecord(const TargetRecord& record);
  ByteRecordWriter& targetPatch(const TargetPatch& patch);
  ByteRecordWriter& targetMark(const TargetMark& mark);

  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

// Whole streams of each file.
Bytes windowFileStream(const std::vector<ReferenceWindow>& windows);
// scale, panelAux, regionGroups, markedPolylineGroups and outlines of `panel`.
Bytes panelInfoStream(const ReferenceData& panel);
Bytes stepInfoStream(const std::vector<StepRecord>& steps);
Bytes hierarchyStream(const PanelHierarchy& hierarchy);
Bytes drillsStream(const std::vector<ClassifiedDrill>& drills,
                   const std::vector<DrillClass>& drillClasses);
Bytes targetRecordsStream(const std::vector<TargetRecord>& targets);
Bytes ccdTargetsStream(const CcdTargetSet& targets);
Bytes versionStream(std::int32_t major, std::int32_t minor, std::int32_t patch);

// The size of the 8-bit grayscale image a stream of `bytes` is written as,
// `width` pixels wide: its rows hold the stream, the last one padded with
// zeros (one row of zeros for an empty stream).
cv::Size byteRecordImageSize(std::size_t bytes, int width);

// `stream` as the pixels of a gray image of byteRecordImageSize, zero past
// its end.
cv::Mat byteRecordImage(const Bytes& stream, int width);

// Writes `stream` as a PNG of byteRecordImageSize (creating its folders).
// `nativePath` is a native path, not a path text.
void writeByteRecordImage(const std::string& nativePath, const Bytes& stream, int width = 64);

// The width in pixels of the image a stream is written to.
using StreamWidth = std::function<int(const Bytes& stream)>;
// 64 pixels for every stream.
int fixedStreamWidth(const Bytes& stream);

// What writeReferenceFolder puts into a reference folder. The default is the
// smallest set that loads: version 3.19.0, scale 1, and nothing else.
struct ReferenceFolderContent {
  std::array<std::int32_t, 3> version{3, 19, 0};
  ReferenceData panel = unitScalePanel();  // panel members, hierarchy and drills are written
  std::vector<StepRecord> steps;
  std::array<std::vector<ReferenceWindow>, windowlayout::kFileCount> windowFiles;

  static ReferenceData unitScalePanel() {
    ReferenceData panel;
    panel.scale = 1.0f;
    return panel;
  }
};

// The encoded streams of a reference folder's records: every file but the
// version.
struct ReferenceRecordStreams {
  Bytes panelInfo;
  Bytes stepInfo;
  Bytes hierarchy;
  std::array<Bytes, windowlayout::kFileCount> windowFiles;
  Bytes drills;
};

// One file of a reference folder: its name and the stream it holds.
struct ReferenceFileStream {
  std::string name;
  const Bytes* stream;
};

// The eleven reference files, in the order writeReferenceFolder writes
// them: version (`version`, a versionStream), panel and step information,
// hierarchy, six window files and classified drills. Points into the
// arguments.
std::vector<ReferenceFileStream> referenceFileStreams(const Bytes& version,
                                                      const ReferenceRecordStreams& streams);

// Writes the eleven reference files into the native folder.
void writeReferenceFolder(const std::string& nativeFolder,
                          const std::array<std::int32_t, 3>& version,
                          const ReferenceRecordStreams& streams,
                          const StreamWidth& width = fixedStreamWidth);
void writeReferenceFolder(const std::string& nativeFolder,
                          const ReferenceFolderContent& content = ReferenceFolderContent());

// Writes the three target files (CCD, registration and complement targets)
// into the native folder.
void writeTargetFiles(const std::string& nativeFolder,
                      const CcdTargetSet& ccdTargets = CcdTargetSet(),
                      const std::vector<TargetRecord>& registrationTargets = {},
                      const std::vector<TargetRecord>& complementTargets = {},
                      const StreamWidth& width = fixedStreamWidth);

// Corruption verbs for malformed-stream tests. Each refuses, with
// std::out_of_range, a length or offset past the end of `stream`, so a test
// that miscounts fails instead of writing past the copy.
Bytes truncated(const Bytes& stream, std::size_t length);
Bytes withI32At(const Bytes& stream, std::size_t offset, std::int32_t value);
Bytes withByteAt(const Bytes& stream, std::size_t offset, std::uint8_t value);

}  // namespace pcb
