/*
 * Turns the byte stream stored in an image file into a PanelHierarchy. decodeHierarchy opens the
 * file and hands its bytes to decodeHierarchyStream, which runs one reader through the head block,
 * the region table and the node map in that order. The reader's position is the shared state, so
 * the reads must follow the stream's layout; the first that fails ends the decode, and the
 * reader's error text goes into the result.
 */
#include "reference/HierarchyDecoder.h"

#include <utility>
#include <vector>

#include "common/PathText.h"
#include "reference/ByteRecordImage.h"
#include "reference/ByteRecordReader.h"
#include "reference/HierarchyLayout.h"

namespace pcb {

namespace {

using namespace hierarchylayout;
using NodeMap = std::map<std::string, std::vector<HierarchyNode>>;

// Declared ahead because nodes and node maps read each other recursively.
bool readNodeMap(ByteRecordReader& reader, NodeMap& nodes, int depth);

bool readNode(ByteRecordReader& reader, HierarchyNode& node, int depth) {
  // Nodes of the top map have depth 1 and each level of children adds one, so a node at depth 256
  // is still read and one at 257 is rejected before its first field is. This bounds the recursion
  // between readNode and readNodeMap.
  if (depth > kMaxNodeDepth) return reader.reject("hierarchy nested too deep");
  return reader.readU32(node.kind) && reader.readString(node.name) && reader.readBox(node.box) &&
         reader.readMatrix(node.transform) && readNodeMap(reader, node.children, depth + 1);
}

// The last occurrence of a key replaces the nodes of earlier ones.
bool readNodeMap(ByteRecordReader& reader, NodeMap& nodes, int depth) {
  nodes.clear();
  std::size_t count = 0;
  if (!reader.readCount(count, kMinNodeEntryBytes)) return false;
  for (std::size_t i = 0; i < count; ++i) {
    std::string key;
    std::vector<HierarchyNode> list;
    const bool ok =
        reader.readString(key) &&
        reader.readList(list, kMinNodeBytes, [depth](ByteRecordReader& r, HierarchyNode& n) {
          return readNode(r, n, depth);
        });
    if (!ok) return false;
    nodes[key] = std::move(list);
  }
  return true;
}

bool readBasicInfo(ByteRecordReader& reader, BasicInfo& info) {
  return reader.readString(info.text) && reader.readI32(info.value) &&
         reader.readPolygons2i(info.contours);
}

// The last occurrence of a key replaces the region of earlier ones.
bool readBasicInfos(ByteRecordReader& reader, std::map<std::string, BasicInfo>& infos) {
  infos.clear();
  std::size_t count = 0;
  if (!reader.readCount(count, kMinBasicInfoEntryBytes)) return false;
  for (std::size_t i = 0; i < count; ++i) {
    std::string key;
    BasicInfo info;
    if (!reader.readString(key) || !readBasicInfo(reader, info)) return false;
    infos[key] = std::move(info);
  }
  return true;
}

}  // namespace

DecodeResult decodeHierarchyStream(const std::uint8_t* data, std::size_t size,
                                   PanelHierarchy* hierarchy) {
  return guardedDecode([&] {
    ByteRecordReader reader(data, size);
    // Filled apart from the caller's object, so a read that fails halfway leaves `hierarchy` as it
    // was.
    PanelHierarchy decoded;
    const bool ok = reader.readRaw16(decoded.headBlock) &&
                    readBasicInfos(reader, decoded.basicInfos) &&
                    readNodeMap(reader, decoded.nodes, 1);
    if (!ok) return DecodeResult::failure(std::string("panel hierarchy: ") + reader.error());
    *hierarchy = std::move(decoded);
    return DecodeResult::success();
  });
}

DecodeResult decodeHierarchy(const std::string& folderText, PanelHierarchy* hierarchy,
                             FileDigests* digests) {
  return guardedDecode([&] {
    const ByteRecordImage image = ByteRecordImage::open(recordFilePath(folderText, kFile), digests);
    if (!image.read().ok()) return withContext(kFile, openResult(image));
    return withContext(kFile, decodeHierarchyStream(image.data(), image.size(), hierarchy));
  });
}

}  // namespace pcb
