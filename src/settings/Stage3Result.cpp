/*
 * Fills a stage-three result from its JSON document, section by section, under the failure
 * handling of readStageResult. The type of each target point selects the float or the integer
 * overload of readRequiredPoint.
 */
#include "settings/Stage3Result.h"

#include "settings/JsonConversion.h"
#include "settings/StageReading.h"

namespace pcb {

namespace {

using json = nlohmann::json;

void readBoardCorner(const json& document, Stage3Result::BoardCorner* corner) {
  const json& value = requiredMember(document, "boardCorner");
  corner->valid = toBool(requiredMember(value, "valid"));
  readRequiredPoint(value, "tablePoint", &corner->tablePoint);
  const json& coefficients = requiredMember(value, "tableToImage");
  // The coefficients are gathered in a local array. With five elements the lookup at k = 5 throws
  // before the assignment, so the old mapping stays whole, although `valid` and `tablePoint` are
  // already new. Elements after the sixth are ignored.
  std::array<double, 6> mapping{};
  for (std::size_t k = 0; k < mapping.size(); ++k) {
    mapping[k] = toDouble(requiredElement(coefficients, k));
  }
  corner->tableToImage = mapping;
}

void readRefCorner(const json& document, Stage3Result::RefCorner* corner) {
  const json& value = requiredMember(document, "refCorner");
  corner->valid = toBool(requiredMember(value, "valid"));
  readRequiredPoint(value, "point", &corner->point);
}

void readFields(const json& document, Stage3Result* result) {
  // Stored first, then set back to 0 by readStageResult if a later key fails.
  result->state = toInt32(requiredMember(document, "state"));
  readRequiredPoint(document, "refOffset", &result->refOffset);
  readRequiredPoint(document, "refOffsetRotated", &result->refOffsetRotated);
  result->thinLength = toFloat(requiredMember(document, "thinLength"));
  result->drillThickness = toFloat(requiredMember(document, "drillThickness"));
  readRequiredSize(document, "imageSize", &result->imageSize);
  readBoardCorner(document, &result->boardCorner);
  readRefCorner(document, &result->refCorner);
}

}  // namespace

bool readStage3Result(const json& document, Stage3Result* result) {
  return readStageResult(document, result, readFields);
}

}  // namespace pcb
