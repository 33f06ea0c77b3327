/*
 * Decodes the classified drills from the pixel bytes of an image into two lists. decodeDrills
 * opens the file and passes its bytes to decodeDrillsStream, which runs one reader over the drills
 * and then the classes. That reader carries position and error from field to field, so calls must
 * follow the order of the stream.
 */
#include "reference/DrillDecoder.h"

#include <utility>

#include "common/PathText.h"
#include "reference/ByteRecordImage.h"
#include "reference/ByteRecordReader.h"
#include "reference/DrillLayout.h"

namespace pcb {

namespace {

using namespace drilllayout;

// The && chain stops at the first field that fails; swapping two reads would still compile but
// misread the stream.
bool readDrill(ByteRecordReader& reader, ClassifiedDrill& drill) {
  return reader.readF32(drill.x) && reader.readF32(drill.y) && reader.readF32(drill.radius) &&
         reader.readPolygons2f(drill.contours1) && reader.readU32(drill.id) &&
         reader.readU32(drill.attr) && reader.readBool32(drill.flag) &&
         reader.readU32(drill.attr2) && reader.readPolygons2f(drill.contours2);
}

bool readCircle(ByteRecordReader& reader, DrillCircle& circle) {
  return reader.readF32(circle.x) && reader.readF32(circle.y) && reader.readF32(circle.radius) &&
         reader.readPolygons2f(circle.contours);
}

bool readShape(ByteRecordReader& reader, DrillShape& shape) {
  return reader.readPoints2f(shape.points) && reader.readPolygons2f(shape.contours);
}

// The minimum sizes bound the nested counts: a circle takes at least 16 bytes, so with 100 bytes
// left a count above 6 is refused.
bool readDrillClass(ByteRecordReader& reader, DrillClass& drillClass) {
  return reader.readI32(drillClass.id) && reader.readI32(drillClass.attr) &&
         reader.readPoints2f(drillClass.outline) && reader.readPolygons2f(drillClass.contours1) &&
         reader.readPolygons2f(drillClass.contours2) &&
         reader.readList(drillClass.circles, kMinCircleBytes, readCircle) &&
         reader.readList(drillClass.shapes, kMinShapeBytes, readShape);
}

}  // namespace

DecodeResult decodeDrillsStream(const std::uint8_t* data, std::size_t size,
                                std::vector<ClassifiedDrill>* drills,
                                std::vector<DrillClass>* drillClasses) {
  return guardedDecode([&] {
    ByteRecordReader reader(data, size);
    // Decoding into locals keeps the caller's drills unchanged even when only the class list
    // fails.
    std::vector<ClassifiedDrill> decodedDrills;
    std::vector<DrillClass> decodedClasses;
    const bool ok = reader.readList(decodedDrills, kMinDrillBytes, readDrill) &&
                    reader.readList(decodedClasses, kMinDrillClassBytes, readDrillClass);
    if (!ok) return DecodeResult::failure(std::string("drill lists: ") + reader.error());
    *drills = std::move(decodedDrills);
    *drillClasses = std::move(decodedClasses);
    // Bytes left after the second list are no error, since the image may be larger than its
    // stream.
    return DecodeResult::success();
  });
}

DecodeResult decodeDrills(const std::string& folderText, std::vector<ClassifiedDrill>* drills,
                          std::vector<DrillClass>* drillClasses, FileDigests* digests) {
  return guardedDecode([&] {
    const ByteRecordImage image = ByteRecordImage::open(recordFilePath(folderText, kFile), digests);
    // The file is optional: only its absence means no drills.
    if (image.read().missing()) return DecodeResult::success();
    if (!image.read().ok()) return withContext(kFile, openResult(image));
    return withContext(kFile, decodeDrillsStream(image.data(), image.size(), drills, drillClasses));
  });
}

}  // namespace pcb
