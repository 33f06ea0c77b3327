/*
 * Turns a stage-two JSON document into a Stage2Result. readStageResult runs `readFields`, which
 * calls one helper per section in a fixed order, and the first exception from a lookup or
 * conversion ends the whole chain. Helpers write straight into the caller's result, so after a
 * failure it mixes new fields with old ones. The order of the calls therefore decides which fields
 * are new.
 */
#include "settings/Stage2Result.h"

#include <string>

#include "settings/JsonConversion.h"
#include "settings/StageReading.h"

namespace pcb {

namespace {

using json = nlohmann::json;

// Stores `valid` before the two sizes, so a failure at "global" leaves a new flag and a new
// `local` beside the old `global`.
void readEtchSize(const json& document, Stage2Result::EtchSize* etch) {
  const json& value = requiredMember(document, "etchSize");
  etch->valid = toBool(requiredMember(value, "valid"));
  etch->local = toFloat(requiredMember(value, "local"));
  etch->global = toFloat(requiredMember(value, "global"));
}

void readColorMode(const json& document, ColorMode* mode) {
  // The comparison is exact and case-sensitive. "red_green" matches no branch, so the mode stays
  // as it was and reading goes on, while a missing key ends the read.
  const std::string text = toText(requiredMember(document, "colorMode"));
  if (text == "RED_GREEN") {
    *mode = ColorMode::RED_GREEN;
  } else if (text == "C3_GRAY_BIAS") {
    *mode = ColorMode::C3_GRAY_BIAS;
  } else if (text == "C1_GRAY_BIAS") {
    *mode = ColorMode::C1_GRAY_BIAS;
  }
}

void readWeights(const json& document, Stage2Result* result) {
  const json& color = requiredMember(document, "colorWeight");
  result->colorWeight.red = toFloat(requiredMember(color, "red"));
  result->colorWeight.green = toFloat(requiredMember(color, "green"));
  result->colorWeight.blue = toFloat(requiredMember(color, "blue"));
  result->colorWeight.bias = toFloat(requiredMember(color, "bias"));
  const json& gray = requiredMember(document, "grayWeight");
  result->grayWeight.gray = toFloat(requiredMember(gray, "gray"));
  result->grayWeight.bias = toFloat(requiredMember(gray, "bias"));
  // Looked up in the document itself, not inside "grayWeight".
  result->binarizateThresh = toFloat(requiredMember(document, "binarizateThresh"));
}

void readBinarization(const json& document, Stage2Result::Binarization* binarization) {
  // The spare thresholds and counts of the struct have no key here and keep the values they had.
  const json& value = requiredMember(document, "Binarization");
  binarization->laminateLowGrayLevel = toDouble(requiredMember(value, "laminateLowGrayLevel"));
  binarization->absoluteLowThresh = toDouble(requiredMember(value, "absoluteLowThresh"));
  binarization->laminateHighGrayLevel = toDouble(requiredMember(value, "laminateHighGrayLevel"));
  binarization->absoluteHighThresh = toDouble(requiredMember(value, "absoluteHighThresh"));
  binarization->conductorGrayLevel = toDouble(requiredMember(value, "conductorGrayLevel"));
}

void readPanelInfo(const json& document, Stage2Result::PanelInfo* info) {
  const json& value = requiredMember(document, "OnlinePanelInfo");
  info->laminateThresh = toDouble(requiredMember(value, "laminateThresh"));
  info->conductorThresh = toDouble(requiredMember(value, "conductorThresh"));
}

void readHistStats(const json& document, HistStats* stats) {
  // Two nested lookups: a missing "panelStats" and a missing "histStats" fail alike, before any
  // statistic is stored.
  const json& value = requiredMember(requiredMember(document, "panelStats"), "histStats");
  stats->conductorGL = toInt32(requiredMember(value, "conductorGL"));
  stats->conductorAreaPCT = toDouble(requiredMember(value, "conductorAreaPCT"));
  stats->lowLaminateGL = toInt32(requiredMember(value, "lowLaminateGL"));
  stats->lowLaminateAreaPCT = toDouble(requiredMember(value, "lowLaminateAreaPCT"));
  stats->lowLaminateLowerGL = toInt32(requiredMember(value, "lowLaminateLowerGL"));
  stats->highLaminateGL = toInt32(requiredMember(value, "highLaminateGL"));
  stats->highLaminateAreaPCT = toDouble(requiredMember(value, "highLaminateAreaPCT"));
  stats->highLaminateUpperGL = toInt32(requiredMember(value, "highLaminateUpperGL"));
}

void readRgb(const json& document, const char* key, cv::Vec3d* rgb) {
  const json& value = requiredMember(document, key);
  // All three elements are converted before the vector is assigned. With [10, 20] the lookup of
  // element 2 throws and the old colour stays whole.
  const double first = toDouble(requiredElement(value, 0));
  const double second = toDouble(requiredElement(value, 1));
  const double third = toDouble(requiredElement(value, 2));
  *rgb = cv::Vec3d(first, second, third);
}

// Builds the pair in a local value, so an entry that fails halfway never reaches the list.
RegistrationPair readPair(const json& entry) {
  RegistrationPair pair;
  pair.id = toInt32(requiredMember(entry, "id"));
  readRequiredPoint(entry, "refPoint", &pair.refPoint);
  readRequiredPoint(entry, "onlinePoint", &pair.onlinePoint);
  return pair;
}

// Iterating "keys" takes an object as the list of its member values and null
// as an empty list; any entry that is not an object fails at its "id".
void readRegistration(const json& document, Stage2Result::Registration* registration) {
  const json& value = requiredMember(document, "regisistorResult");
  registration->valid = toBool(requiredMember(value, "valid"));
  // Cleared after "valid" has been read but before "keys" is looked up: a missing "valid" keeps
  // the old pairs, a missing "keys" leaves the list empty. Without the clear, a second read into
  // the same result would append to the first.
  registration->keys.clear();
  for (const json& entry : requiredMember(value, "keys")) {
    registration->keys.push_back(readPair(entry));
  }
}

void readFields(const json& document, Stage2Result* result) {
  // The value stored here lasts only if the later keys can be read too, since readStageResult
  // resets it to 0 on failure.
  result->state = toInt32(requiredMember(document, "state"));
  readEtchSize(document, &result->etchSize);
  readColorMode(document, &result->colorMode);
  readWeights(document, result);
  readBinarization(document, &result->binarization);
  readPanelInfo(document, &result->panelInfo);
  readHistStats(document, &result->histStats);
  readRgb(document, "condutorRGB", &result->condutorRGB);
  readRgb(document, "laminateRGB", &result->laminateRGB);
  readRegistration(document, &result->registration);
}

}  // namespace

bool readStage2Result(const json& document, Stage2Result* result) {
  return readStageResult(document, result, readFields);
}

}  // namespace pcb
