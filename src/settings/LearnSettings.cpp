#include "settings/LearnSettings.h"

#include "settings/ParamReading.h"
#include "settings/SectionTable.h"

namespace pcb {

namespace {

using json = nlohmann::json;

void readBinarization(const json& section, LearnSettings* settings) {
  auto& binarization = settings->Binarization;
  readParam(section, "relativeLowThresh", &binarization.relativeLowThresh);
  readParam(section, "relativeHighThresh", &binarization.relativeHighThresh);
  readParam(section, "absoluteLowThresh", &binarization.absoluteLowThresh);
  readParam(section, "absoluteHighThresh", &binarization.absoluteHighThresh);
  readParam(section, "laminateHighGrayLevel", &binarization.laminateHighGrayLevel);
  readParam(section, "laminateLowGrayLevel", &binarization.laminateLowGrayLevel);
  readParam(section, "histThresh", &binarization.histThresh);
}

void readColorWidth(const json& section, LearnSettings* settings) {
  readParam(section, "red", &settings->ColorWidth.red);
  readParam(section, "green", &settings->ColorWidth.green);
  readParam(section, "blue", &settings->ColorWidth.blue);
}

void readEtch(const json& section, LearnSettings* settings) {
  readParam(section, "thinLength", &settings->Etch.thinLength);
}

void readGlobalSettings(const json& section, LearnSettings* settings) {
  readParam(section, "winBorder", &settings->GlobalSettings.winBorder);
  readParam(section, "border", &settings->GlobalSettings.border);
}

void readPanelInfo(const json& section, LearnSettings* settings) {
  readParam(section, "conductorThresh", &settings->OnlinePanelInfo.conductorThresh);
  readParam(section, "laminateThresh", &settings->OnlinePanelInfo.laminateThresh);
}

void readOnlineAlign(const json& section, LearnSettings* settings) {
  auto& align = settings->OnlineAlign;
  readParam(section, "highThresh", &align.highThresh);
  readParam(section, "lowThresh", &align.lowThresh);
  readParam(section, "lowThreshSize", &align.lowThreshSize);
  readParam(section, "preOffset", &align.preOffset);
  readParam(section, "matchWindowSize", &align.matchWindowSize);
}

void readPoa(const json& section, LearnSettings* settings) {
  readParam(section, "searchSize", &settings->POA.searchSize);
  readParam(section, "lengthWeight", &settings->POA.lengthWeight);
}

void readRegistration(const json& section, LearnSettings* settings) {
  auto& registration = settings->Registration;
  readParam(section, "refScale", &registration.refScale);
  readParam(section, "matchScale", &registration.matchScale);
  readParam(section, "uniqueThresh", &registration.uniqueThresh);
  readParam(section, "mismatchThresh", &registration.mismatchThresh);
  readParam(section, "erodeKernel", &registration.erodeKernel);
  readParam(section, "offsetThresh", &registration.offsetThresh);
}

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
    {"Binarization", readBinarization},
    {"ColorWidth", readColorWidth},
};
const Section<LearnSettings> kTrailingSections[] = {
    {"Etch", readEtch},
    {"GlobalSettings", readGlobalSettings},
    {"OnlinePanelInfo", readPanelInfo},
    {"OnlineAlign", readOnlineAlign},
    {"POA", readPoa},
    {"Registration", readRegistration},
    {"Stretching", readStretching},
};

}  // namespace

bool readLearnSettings(const json& document, LearnSettings* settings) {
  readSections(document, kLeadingSections, settings);
  readParam(document, "DrillThickness", &settings->DrillThickness);
  readSections(document, kTrailingSections, settings);
  return true;
}

}  // namespace pcb
