/*
 * Copies the keys of a parsed learn-stage document into the settings record, with one small reader
 * per section and two tables that pair section keys with readers. Sections that the online
 * settings have as well go through shared templates, in OnlineAlign followed by keys that only
 * this record has. Nothing is rolled back, so a failure halfway leaves new and earlier values side
 * by side.
 */
#include "settings/LearnSettings.h"

#include "settings/ParamReading.h"
#include "settings/SectionTable.h"
#include "settings/SharedSections.h"

namespace pcb {

namespace {

using json = nlohmann::json;

void readColorWidth(const json& section, LearnSettings* settings) {
  readParam(section, "red", &settings->ColorWidth.red);
  readParam(section, "green", &settings->ColorWidth.green);
  readParam(section, "blue", &settings->ColorWidth.blue);
}

void readEtch(const json& section, LearnSettings* settings) {
  readParam(section, "thinLength", &settings->Etch.thinLength);
}

void readOnlineAlign(const json& section, LearnSettings* settings) {
  auto& align = settings->OnlineAlign;
  readAlignThresholds(section, settings);
  readParam(section, "preOffset", &align.preOffset);
  readParam(section, "matchWindowSize", &align.matchWindowSize);
}

// A missing group leaves its weights as they were. So does a group that is not an object, such as
// a plain number, because readParam then finds no keys in it and nothing throws.
void readColorWeight(const json& stretching, const char* key,
                     LearnSettings::Stretching::ColorWeight* weight) {
  const json* value = findMember(stretching, key);
  if (value == nullptr) {
    return;
  }
  readParam(*value, "red", &weight->red);
  readParam(*value, "green", &weight->green);
  readParam(*value, "blue", &weight->blue);
  readParam(*value, "bias", &weight->bias);
}

void readStretching(const json& section, LearnSettings* settings) {
  auto& stretching = settings->Stretching;
  readParam(section, "mode", &stretching.mode);
  // One entry that is not a string throws and leaves modeOptions as it was, with mode already
  // updated.
  readParam(section, "modeOptions", &stretching.modeOptions);
  if (const json* gray = findMember(section, "initGrayWeight")) {
    readParam(*gray, "gray", &stretching.initGrayWeight.gray);
    readParam(*gray, "bias", &stretching.initGrayWeight.bias);
  }
  readColorWeight(section, "initColorWeight", &stretching.initColorWeight);
  readColorWeight(section, "defaultColorWeight", &stretching.defaultColorWeight);
  readParam(section, "greenMin", &stretching.greenMin);
  readParam(section, "greenMax", &stretching.greenMax);
  readParam(section, "conductGLMin", &stretching.conductGLMin);
  readParam(section, "conductGLMax", &stretching.conductGLMax);
}

// The sections before "DrillThickness", then those after it, in reading order.
const Section<LearnSettings> kLeadingSections[] = {
    {"Binarization", readBinarizationThresholds<LearnSettings>},
    {"ColorWidth", readColorWidth},
};
const Section<LearnSettings> kTrailingSections[] = {
    {"Etch", readEtch},
    {"GlobalSettings", readGlobalSettingsSection<LearnSettings>},
    {"OnlinePanelInfo", readPanelInfoSection<LearnSettings>},
    {"OnlineAlign", readOnlineAlign},
    {"POA", readPoaSection<LearnSettings>},
    {"Registration", readRegistrationSection<LearnSettings>},
    {"Stretching", readStretching},
};

}  // namespace

bool readLearnSettings(const json& document, LearnSettings* settings) {
  requireSettingsObject(document);
  readSections(document, kLeadingSections, settings);
  // Sits directly under the root, so it is read by key between the two tables. A wrong type here
  // leaves Binarization and ColorWidth already read, while Etch and the sections after it keep
  // their earlier values.
  readParam(document, "DrillThickness", &settings->DrillThickness);
  readSections(document, kTrailingSections, settings);
  return true;
}

}  // namespace pcb
