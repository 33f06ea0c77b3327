/*
 * Fills a stage-one result by handing its field reader to readStageResult, which turns a failed
 * lookup or conversion into false; `state` is read first, so such a failure overwrites it with 0.
 */
#include "settings/Stage1Result.h"

#include "settings/JsonConversion.h"
#include "settings/StageReading.h"

namespace pcb {

namespace {

using json = nlohmann::json;

void readFields(const json& document, Stage1Result* result) {
  result->state = toInt32(requiredMember(document, "state"));
  readRequiredPoint(document, "matchOnline", &result->matchOnline);
  readRequiredPoint(document, "matchRef", &result->matchRef);
  result->cameraCenter = toInt32(requiredMember(document, "cameraCenter"));
}

}  // namespace

bool readStage1Result(const json& document, Stage1Result* result) {
  return readStageResult(document, result, readFields);
}

}  // namespace pcb
