/*
 * Turns the bytes of target files into records in layers: field readers, stream decoders, file
 * forms that open the image first, and bool readers that take an untyped target and log the cause
 * of a failure. A stream decoder fills a local value and moves it to the caller's only after a
 * complete read. The outer layers write nothing to the target themselves, so a failure at any
 * depth leaves the earlier content in place.
 */
#include "reference/TargetReaders.h"

#include <utility>

#include "common/LoadStamp.h"
#include "common/LogFile.h"
#include "reference/ByteRecordImage.h"
#include "reference/ByteRecordReader.h"
#include "reference/TargetLayout.h"
#include "scribbet/Scribbet.h"

namespace pcb {

namespace {

using namespace targetlayout;

// The && chain reads the fields in stream order and stops at the first failure, which may leave
// `record` partly filled.
bool readTargetRecord(ByteRecordReader& reader, TargetRecord& record) {
  return reader.readBytes(record.info.data(), kInfoBytes) && reader.readRaw8(record.param1) &&
         reader.readMatrix(record.image1) && reader.readRaw8(record.param2) &&
         reader.readRaw8(record.param3) && reader.readMatrix(record.image2);
}

bool readPatch(ByteRecordReader& reader, TargetPatch& patch) {
  return reader.readMatrix(patch.image) && reader.readRaw8(patch.param) &&
         reader.readU32(patch.tag);
}

bool readMark(ByteRecordReader& reader, TargetMark& mark) {
  return reader.readMatrix(mark.image) && reader.readRaw8(mark.param1) &&
         reader.readRaw8(mark.param2) && reader.readU32(mark.tag);
}

// Both patch lists share one element layout, as do the three mark lists, so swapping two reads
// would still compile and decode but fill the wrong members. The minimum sizes count a matrix as
// its header alone: a lower bound for an element, not its real size.
bool readCcdTargetSet(ByteRecordReader& reader, CcdTargetSet& set) {
  return reader.readF32(set.scale) && reader.readBytes(set.offset.data(), kOffsetBytes) &&
         reader.readList(set.patches1, kMinPatchBytes, readPatch) &&
         reader.readList(set.patches2, kMinPatchBytes, readPatch) &&
         reader.readList(set.marks1, kMinMarkBytes, readMark) &&
         reader.readList(set.marks2, kMinMarkBytes, readMark) &&
         reader.readList(set.marks3, kMinMarkBytes, readMark);
}

// Opens the file and decodes it with `decode` into `value`.
template <class Value, class Decode>
DecodeResult readTargetFile(const std::string& pathText, Value* value, Decode decode) {
  return guardedDecode([&] {
    const ByteRecordImage image = ByteRecordImage::open(pathText);
    // An image that could not be read ends here, so `decode` runs only on the bytes of one that
    // was, while `image` is still in scope.
    if (!image.read().ok()) return openResult(image);
    return decode(image.data(), image.size(), value);
  });
}

// The change check that runs the readers logs only "load failed"; the cause
// goes in the line before it.
bool reportedOk(const char* pathText, const DecodeResult& result) {
  if (!result.ok()) {
    Scribbet::put(kLogFile, "loadWithLastWriteTimeChecking",
                  std::string("error: cannot decode ") + pathText + ": " + result.reason());
  }
  return result.ok();
}

}  // namespace

DecodeResult decodeTargetRecords(const std::uint8_t* data, std::size_t size,
                                 std::vector<TargetRecord>* targets) {
  return guardedDecode([&] {
    ByteRecordReader reader(data, size);
    std::vector<TargetRecord> decoded;
    if (!reader.readList(decoded, kMinTargetRecordBytes, readTargetRecord)) {
      return DecodeResult::failure(std::string("target list: ") + reader.error());
    }
    *targets = std::move(decoded);
    return DecodeResult::success();
  });
}

DecodeResult decodeCcdTargets(const std::uint8_t* data, std::size_t size, CcdTargetSet* targets) {
  return guardedDecode([&] {
    ByteRecordReader reader(data, size);
    CcdTargetSet decoded;
    if (!readCcdTargetSet(reader, decoded)) {
      return DecodeResult::failure(std::string("ccd target set: ") + reader.error());
    }
    *targets = std::move(decoded);
    return DecodeResult::success();
  });
}

DecodeResult readTargetRecordsFile(const std::string& pathText,
                                   std::vector<TargetRecord>* targets) {
  return readTargetFile(pathText, targets, decodeTargetRecords);
}

DecodeResult readCcdTargetsFile(const std::string& pathText, CcdTargetSet* targets) {
  return readTargetFile(pathText, targets, decodeCcdTargets);
}

bool readTargetRecords(const char* pathText, void* target) {
  auto& member = *static_cast<Stamped<std::vector<TargetRecord>>*>(target);
  // Passing `pathText` on builds a std::string, which can throw before the guard inside
  // readTargetFile is entered; this outer guard covers that step.
  return reportedOk(pathText,
                    guardedDecode([&] { return readTargetRecordsFile(pathText, &member.value); }));
}

bool readCcdTargets(const char* pathText, void* target) {
  // The cast is unchecked: pairing this reader with the target of the other one would compile and
  // be undefined behaviour.
  auto& member = *static_cast<Stamped<CcdTargetSet>*>(target);
  return reportedOk(pathText,
                    guardedDecode([&] { return readCcdTargetsFile(pathText, &member.value); }));
}

}  // namespace pcb
