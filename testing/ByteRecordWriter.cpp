/*
 * Encodes reference and target records as byte streams, lays each stream out as the pixels of a
 * gray image and saves it. The record encoders append to one buffer and nest: a stream function
 * writes a list count, then hands each record to its encoder, which does the same for its inner
 * lists. Fields carry no names or tags, so the order and width of the appending calls are the
 * format itself. The folder writers pair finished streams with file names and ask the width
 * function for each image's width.
 */
#include "testing/ByteRecordWriter.h"

#include <cstring>
#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <stdexcept>

#include "reference/DrillLayout.h"
#include "reference/HierarchyLayout.h"
#include "reference/PanelInfoLayout.h"
#include "reference/ReferenceFiles.h"
#include "reference/TargetLayout.h"
#include "reference/VersionLayout.h"

namespace pcb {

namespace {

// The type of `value` alone sets how many bytes are appended, so callers cast to the width the
// field needs. T must be trivially copyable, since its memory is copied as it is: the int32 19
// becomes 13 00 00 00 in hex.
template <class T>
void appendScalar(Bytes& bytes, T value) {
  std::uint8_t raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));  // the hosts are little-endian, like the stream
  bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

void writeStream(const std::string& folder, const std::string& name, const Bytes& stream,
                 const StreamWidth& width) {
  writeByteRecordImage(folder + "/" + name, stream, width(stream));
}

// Throws unless `size` bytes from `offset` lie inside a stream of `length`.
void requireInside(std::size_t offset, std::size_t size, std::size_t length, const char* verb) {
  // Comparing with `length - offset` avoids the sum `offset + size`, which could wrap; the first
  // test keeps the subtraction from going below zero. With length 10 and offset 8, size 4 throws
  // as 4 > 2, while offset 10 with size 0 passes.
  if (offset > length || size > length - offset) {
    throw std::out_of_range(std::string(verb) + ": " + std::to_string(size) + " bytes at " +
                            std::to_string(offset) + " lie past the end of a stream of " +
                            std::to_string(length));
  }
}

}  // namespace

ByteRecordWriter& ByteRecordWriter::u8(std::uint8_t value) {
  bytes_.push_back(value);
  return *this;
}

ByteRecordWriter& ByteRecordWriter::i32(std::int32_t value) {
  appendScalar(bytes_, value);
  return *this;
}

ByteRecordWriter& ByteRecordWriter::u32(std::uint32_t value) {
  appendScalar(bytes_, value);
  return *this;
}

ByteRecordWriter& ByteRecordWriter::f32(float value) {
  appendScalar(bytes_, value);
  return *this;
}

// The word goes out unchanged, not reduced to 0 or 1, so a caller can store a true value such as
// 2.
ByteRecordWriter& ByteRecordWriter::bool32(std::uint32_t word) { return u32(word); }

// Writes no length, so the size has to be fixed by the format or written beforehand, as `string`
// does. `data` must not point into this writer's own buffer, which the insertion may move.
ByteRecordWriter& ByteRecordWriter::raw(const void* data, std::size_t size) {
  const auto* first = static_cast<const std::uint8_t*>(data);
  bytes_.insert(bytes_.end(), first, first + size);
  return *this;
}

ByteRecordWriter& ByteRecordWriter::point2f(cv::Point2f point) { return f32(point.x).f32(point.y); }

ByteRecordWriter& ByteRecordWriter::point(cv::Point point) { return i32(point.x).i32(point.y); }

ByteRecordWriter& ByteRecordWriter::box(const cv::Rect2f& box) {
  return f32(box.x).f32(box.y).f32(box.width).f32(box.height);
}

ByteRecordWriter& ByteRecordWriter::string(const std::string& text) {
  // A text length takes eight bytes where a list count takes four, and no terminator follows:
  // "abc" occupies 8 + 3 = 11 bytes.
  appendScalar(bytes_, static_cast<std::uint64_t>(text.size()));
  return raw(text.data(), text.size());
}

ByteRecordWriter& ByteRecordWriter::matrix(const cv::Mat& matrix) {
  // A view into a larger matrix has gaps between its rows; the clone packs them, so that one block
  // of total() * elemSize() bytes holds just the elements. A continuous matrix is shared without
  // copying its pixels.
  const cv::Mat data = matrix.isContinuous() ? matrix : matrix.clone();
  // Columns precede rows. A CV_8UC1 matrix of 2 rows and 3 columns gives 12 header bytes and 6
  // data bytes; an empty one gives the header alone.
  i32(data.type()).i32(data.cols).i32(data.rows);
  return raw(data.data, data.total() * data.elemSize());
}

ByteRecordWriter& ByteRecordWriter::count(std::size_t count) {
  return i32(static_cast<std::int32_t>(count));
}

// Each polygon has a count of its own inside the outer list. Two polygons of 3 and 4 points take 4
// + (4 + 24) + (4 + 32) = 68 bytes.
ByteRecordWriter& ByteRecordWriter::polygons2i(
    const std::vector<std::vector<cv::Point>>& polygons) {
  count(polygons.size());
  for (const auto& polygon : polygons) {
    count(polygon.size());
    for (const cv::Point& p : polygon) point(p);
  }
  return *this;
}

ByteRecordWriter& ByteRecordWriter::matrices(const std::vector<cv::Mat>& matrices) {
  count(matrices.size());
  for (const cv::Mat& m : matrices) matrix(m);
  return *this;
}

// Both counts are written even for empty lists, so a window without parts and features still takes
// 4 + 4 + 16 + 4 + 4 = 32 bytes.
ByteRecordWriter& ByteRecordWriter::window(const ReferenceWindow& window) {
  u32(window.id).u32(window.second).box(window.roi);
  count(window.parts.size());
  for (const WindowPart& part : window.parts) windowPart(part);
  count(window.features.size());
  for (const WindowFeature& feature : window.features) windowFeature(feature);
  return *this;
}

// `partFlag` is a single byte, so the fields after it are in general not aligned to four bytes. A
// part whose lists are all empty takes 1 + 4 * 4 = 17 bytes.
ByteRecordWriter& ByteRecordWriter::windowPart(const WindowPart& part) {
  u8(part.partFlag).points2f(part.controlPoints).points2f(part.contour).points2f(part.auxPoints);
  count(part.items.size());
  for (const PartItem& item : part.items) u32(item.value).points2f(item.points);
  return *this;
}

// `pair` and `block` are byte arrays written without a count; their sizes come from the record
// type, so resizing either there shifts every later field of the stream. The three header words
// likewise have no count.
ByteRecordWriter& ByteRecordWriter::windowFeature(const WindowFeature& f) {
  return u32(f.header[0])
      .u32(f.header[1])
      .u32(f.header[2])
      .point2f(f.center)
      .f32(f.size)
      .polygons2f(f.polygons)
      .words(f.wordsA)
      .words(f.wordsB)
      .points2f(f.corners)
      .f32(f.width)
      .u32(f.code)
      .raw(f.pair)
      .polygons2f(f.polygonsB)
      .raw(f.block)
      .polygons2f(f.polygonsC)
      .words(f.wordsC)
      .points2f(f.trail)
      .points2f(f.boundary);
}

ByteRecordWriter& ByteRecordWriter::stepRecord(const StepRecord& step) {
  string(step.name).words(step.codes);
  count(step.points.size());
  for (const StepPoint& p : step.points) {
    i32(p.kind).f32(p.x).f32(p.y);
    // No count precedes the extra floats, so nothing in the stream tells how many belong to a
    // point.
    for (float e : p.extra) f32(e);
  }
  polygons2f(step.polygons).matrices(step.placements);
  count(step.extents.size());
  for (const auto& extent : step.extents) raw(extent);
  return polygonGroups2f(step.regionGroups);
}

// Recurses with `nodeMap` to write the tree depth first: a node's own fields, then its whole
// subtree. A node without children ends the descent with a zero count.
ByteRecordWriter& ByteRecordWriter::hierarchyNode(const HierarchyNode& node) {
  return u32(node.kind)
      .string(node.name)
      .box(node.box)
      .matrix(node.transform)
      .nodeMap(node.children);
}

ByteRecordWriter& ByteRecordWriter::nodeMap(
    const std::map<std::string, std::vector<HierarchyNode>>& nodes) {
  count(nodes.size());
  // The map yields its keys in ascending order, so equal trees give equal bytes whatever order
  // they were filled in.
  for (const auto& [key, list] : nodes) {
    string(key).count(list.size());
    for (const HierarchyNode& node : list) hierarchyNode(node);
  }
  return *this;
}

// `flag` takes a whole four-byte word. `contours1` lies ahead of `id`, so the offset of `id`
// depends on it: 16 when there are no contours, in a record of 36 bytes.
ByteRecordWriter& ByteRecordWriter::drill(const ClassifiedDrill& d) {
  return f32(d.x)
      .f32(d.y)
      .f32(d.radius)
      .polygons2f(d.contours1)
      .u32(d.id)
      .u32(d.attr)
      .bool32(d.flag ? 1 : 0)
      .u32(d.attr2)
      .polygons2f(d.contours2);
}

ByteRecordWriter& ByteRecordWriter::drillClass(const DrillClass& c) {
  i32(c.id).i32(c.attr).points2f(c.outline).polygons2f(c.contours1).polygons2f(c.contours2);
  count(c.circles.size());
  for (const DrillCircle& circle : c.circles) {
    f32(circle.x).f32(circle.y).f32(circle.radius).polygons2f(circle.contours);
  }
  count(c.shapes.size());
  for (const DrillShape& shape : c.shapes) points2f(shape.points).polygons2f(shape.contours);
  return *this;
}

// The info words and the three parameter blocks have no counts, but the images vary in size, so
// the offset of `param2` depends on `image1`.
ByteRecordWriter& ByteRecordWriter::targetRecord(const TargetRecord& r) {
  for (std::uint32_t word : r.info) u32(word);
  return raw(r.param1).matrix(r.image1).raw(r.param2).raw(r.param3).matrix(r.image2);
}

ByteRecordWriter& ByteRecordWriter::targetPatch(const TargetPatch& patch) {
  return matrix(patch.image).raw(patch.param).u32(patch.tag);
}

ByteRecordWriter& ByteRecordWriter::targetMark(const TargetMark& mark) {
  return matrix(mark.image).raw(mark.param1).raw(mark.param2).u32(mark.tag);
}

Bytes windowFileStream(const std::vector<ReferenceWindow>& windows) {
  ByteRecordWriter writer;
  writer.count(windows.size());
  for (const ReferenceWindow& w : windows) writer.window(w);
  // The accessor returns a reference into the local writer; returning Bytes by value copies the
  // stream before the writer is destroyed.
  return writer.bytes();
}

// Polylines carry a mark word before their points, which is why their groups are looped here
// instead of going through `polygonGroups2f`. With all three lists empty the stream is 20 bytes:
// scale, `panelAux` and three zero counts.
Bytes panelInfoStream(const ReferenceData& panel) {
  ByteRecordWriter writer;
  writer.f32(panel.scale).u32(panel.panelAux).polygonGroups2f(panel.regionGroups);
  writer.count(panel.markedPolylineGroups.size());
  for (const auto& group : panel.markedPolylineGroups) {
    writer.count(group.size());
    for (const MarkedPolyline& item : group) writer.u32(item.mark).points2f(item.points);
  }
  writer.polygons2f(panel.outlines);
  return writer.bytes();
}

Bytes stepInfoStream(const std::vector<StepRecord>& steps) {
  ByteRecordWriter writer;
  writer.count(steps.size());
  for (const StepRecord& step : steps) writer.stepRecord(step);
  return writer.bytes();
}

Bytes hierarchyStream(const PanelHierarchy& hierarchy) {
  ByteRecordWriter writer;
  // `headBlock` has no length of its own; the count of `basicInfos` begins right where the array
  // ends.
  writer.raw(hierarchy.headBlock).count(hierarchy.basicInfos.size());
  for (const auto& [key, info] : hierarchy.basicInfos) {
    writer.string(key).string(info.text).i32(info.value).polygons2i(info.contours);
  }
  writer.nodeMap(hierarchy.nodes);
  return writer.bytes();
}

Bytes drillsStream(const std::vector<ClassifiedDrill>& drills,
                   const std::vector<DrillClass>& drillClasses) {
  ByteRecordWriter writer;
  writer.count(drills.size());
  for (const ClassifiedDrill& d : drills) writer.drill(d);
  // The second list starts wherever the first one ended. Without any drills or classes the stream
  // is two zero counts, 8 bytes.
  writer.count(drillClasses.size());
  for (const DrillClass& c : drillClasses) writer.drillClass(c);
  return writer.bytes();
}

Bytes targetRecordsStream(const std::vector<TargetRecord>& targets) {
  ByteRecordWriter writer;
  writer.count(targets.size());
  for (const TargetRecord& t : targets) writer.targetRecord(t);
  return writer.bytes();
}

Bytes ccdTargetsStream(const CcdTargetSet& targets) {
  ByteRecordWriter writer;
  writer.f32(targets.scale).u32(targets.offset[0]).u32(targets.offset[1]);
  // Looping over pointers sets the order of the lists without copying them. All five counts are
  // written even when empty, so the shortest stream is 12 + 5 * 4 = 32 bytes.
  for (const auto* patches : {&targets.patches1, &targets.patches2}) {
    writer.count(patches->size());
    for (const TargetPatch& p : *patches) writer.targetPatch(p);
  }
  for (const auto* marks : {&targets.marks1, &targets.marks2, &targets.marks3}) {
    writer.count(marks->size());
    for (const TargetMark& m : *marks) writer.targetMark(m);
  }
  return writer.bytes();
}

Bytes versionStream(std::int32_t major, std::int32_t minor, std::int32_t patch) {
  // `bytes()` refers into the temporary writer, which lives until the end of this statement, long
  // enough for the returned copy. Version 3, 19, 0 gives 12 bytes.
  return ByteRecordWriter().i32(major).i32(minor).i32(patch).bytes();
}

cv::Size byteRecordImageSize(std::size_t bytes, int width) {
  const std::size_t columns = static_cast<std::size_t>(width);
  // Rounds up to whole rows: 130 bytes at width 64 give (130 + 63) / 64 = 3 rows, the last 62
  // pixels being padding. An empty stream gets one row because an image without rows cannot be
  // encoded. `width` must be above 0, as it is the divisor.
  return {width, static_cast<int>(bytes == 0 ? 1 : (bytes + columns - 1) / columns)};
}

cv::Mat byteRecordImage(const Bytes& stream, int width) {
  cv::Mat image = cv::Mat::zeros(byteRecordImageSize(stream.size(), width), CV_8UC1);
  // A freshly allocated matrix is continuous, so one copy runs across its rows, and what it
  // doesn't reach stays zero. The image doesn't record the stream's length.
  if (!stream.empty()) std::memcpy(image.data, stream.data(), stream.size());
  return image;
}

void writeByteRecordImage(const std::string& nativePath, const Bytes& stream, int width) {
  const cv::Mat image = byteRecordImage(stream, width);
  const std::filesystem::path path(nativePath);
  // A bare file name has no parent, and creating an empty path would fail. Folders that exist
  // already are no error.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  // imwrite picks the format from the file extension, so the name must end in one of a lossless
  // format, or the bytes would change. It can report failure by returning false, which becomes an
  // exception here.
  if (!cv::imwrite(nativePath, image)) throw std::runtime_error("cannot write " + nativePath);
}

// The stream is ignored, but the parameter is needed to fit StreamWidth.
int fixedStreamWidth(const Bytes&) { return 64; }

namespace {

ReferenceRecordStreams referenceRecordStreams(const ReferenceFolderContent& content) {
  ReferenceRecordStreams streams;
  streams.panelInfo = panelInfoStream(content.panel);
  streams.stepInfo = stepInfoStream(content.steps);
  streams.hierarchy = hierarchyStream(content.panel.hierarchy);
  for (std::size_t i = 0; i < content.windowFiles.size(); ++i) {
    // The position in the array is the file number that `referenceFileStreams` later turns into a
    // name, so the index has to stay the same.
    streams.windowFiles[i] = windowFileStream(content.windowFiles[i]);
  }
  streams.drills = drillsStream(content.panel.drills, content.panel.drillClasses);
  return streams;
}

}  // namespace

std::vector<ReferenceFileStream> referenceFileStreams(const Bytes& version,
                                                      const ReferenceRecordStreams& streams) {
  std::vector<ReferenceFileStream> files{{versionlayout::kFile, &version},
                                         {panellayout::kPanelInfoFile, &streams.panelInfo},
                                         {panellayout::kStepInfoFile, &streams.stepInfo},
                                         {hierarchylayout::kFile, &streams.hierarchy}};
  for (int i = 0; i < windowlayout::kFileCount; ++i) {
    files.push_back({referencefiles::windowFileName(i), &streams.windowFiles[i]});
  }
  files.push_back({drilllayout::kFile, &streams.drills});
  return files;
}

void writeReferenceFolder(const std::string& nativeFolder,
                          const std::array<std::int32_t, 3>& version,
                          const ReferenceRecordStreams& streams, const StreamWidth& width) {
  const auto& [major, minor, patch] = version;
  // Kept in a named variable because the list below holds a pointer to it for the whole loop.
  const Bytes versionBytes = versionStream(major, minor, patch);
  for (const ReferenceFileStream& file : referenceFileStreams(versionBytes, streams)) {
    writeStream(nativeFolder, file.name, *file.stream, width);
  }
}

void writeReferenceFolder(const std::string& nativeFolder, const ReferenceFolderContent& content) {
  writeReferenceFolder(nativeFolder, content.version, referenceRecordStreams(content));
}

// Registration and complement targets share one encoding and differ just in file name. An empty
// list still produces a file: its stream is a four-byte zero count.
void writeTargetFiles(const std::string& nativeFolder, const CcdTargetSet& ccdTargets,
                      const std::vector<TargetRecord>& registrationTargets,
                      const std::vector<TargetRecord>& complementTargets,
                      const StreamWidth& width) {
  writeStream(nativeFolder, targetlayout::kCcdTargetsFile, ccdTargetsStream(ccdTargets), width);
  writeStream(nativeFolder, targetlayout::kRegistrationTargetsFile,
              targetRecordsStream(registrationTargets), width);
  writeStream(nativeFolder, targetlayout::kComplementTargetsFile,
              targetRecordsStream(complementTargets), width);
}

// Keeps the first `length` bytes. The full size gives an unchanged copy and 0 an empty stream.
Bytes truncated(const Bytes& stream, std::size_t length) {
  requireInside(0, length, stream.size(), "truncated");
  return Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(length));
}

Bytes withI32At(const Bytes& stream, std::size_t offset, std::int32_t value) {
  // All four bytes must fit: in a 12-byte version stream the last valid offset is 8, and writing
  // 20 at offset 4 changes the minor number.
  requireInside(offset, sizeof(value), stream.size(), "withI32At");
  Bytes result = stream;
  std::memcpy(result.data() + offset, &value, sizeof(value));
  return result;
}

Bytes withByteAt(const Bytes& stream, std::size_t offset, std::uint8_t value) {
  // The subscript below does no range check of its own, so this call guards it. An empty stream
  // has no valid offset and throws for every one.
  requireInside(offset, 1, stream.size(), "withByteAt");
  Bytes result = stream;
  result[offset] = value;
  return result;
}

}  // namespace pcb
