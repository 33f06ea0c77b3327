/*
 * Fills the inspection-run record from a parsed JSON document, walking a table that pairs each
 * section key with the function that reads it. Each reader writes straight into its own nested
 * record and changes only fields whose keys are present. The rank names are read before the table,
 * because the detector sections with a criterions map pass those names on to the map reader. A
 * wrong type throws out of the whole read, so later sections keep their earlier values.
 */
#include "settings/OnlineSettings.h"

#include "settings/CriterionMap.h"
#include "settings/CriterionReaders.h"
#include "settings/JsonConversion.h"
#include "settings/ParamReading.h"
#include "settings/SectionTable.h"
#include "settings/SharedSections.h"

namespace pcb {

namespace {

using json = nlohmann::json;

// An array names its entries by index, a lone value gives one entry with an
// empty name: what iterating the items of the value yields.
void readRankOptions(const json& root, OnlineSettings* settings) {
  const json* value = findMember(root, "RankOptions");
  if (value == nullptr) {
    return;
  }
  // Emptied first, so names missing from the file disappear, the defaults included; a JSON null
  // has no items and leaves the map empty. A level of the wrong type throws after this point, when
  // the former names are already gone.
  settings->RankOptions.clear();
  for (const auto& item : value->items()) {
    // The array [1, 0, -1] gives the names "0", "1" and "2" with levels 1, 0 and -1.
    settings->RankOptions[item.key()] = toInt32(item.value());
  }
}

// Shared by the detector sections that hold a criterions map. Criterion is deduced from both the
// map and the reader function, so pairing a map with the reader of another record type does not
// compile. Without the key the map stays as it is, by default a single entry for level 0.
template <class Criterion>
void readCriterions(const json& section, const OnlineSettings& settings,
                    std::map<RankLevel, Criterion>* criterions,
                    void (*readCriterion)(const json&, Criterion*)) {
  const json* value = findMember(section, "criterions");
  if (value == nullptr) {
    return;
  }
  // RankOptions is handed over as it stands now, so it has to be read before any section gets
  // here. Criterion{} carries the record's own defaults, such as a distance of 0.53 for
  // SpacingCriterion.
  readCriterionMap(*value, settings.RankOptions, criterions, Criterion{}, readCriterion);
}

void readOnlineAlign(const json& section, OnlineSettings* settings) {
  auto& align = settings->OnlineAlign;
  readAlignThresholds(section, settings);
  // Both keys need a two-element array. For initErrorSize, [512] is skipped and leaves 1024 and
  // 1024 on a fresh record, while a plain 512 throws.
  readParam(section, "refOffset", &align.refOffset);
  readParam(section, "initErrorSize", &align.initErrorSize);
}

void readBinarization(const json& section, OnlineSettings* settings) {
  auto& binarization = settings->Binarization;
  // The shared reader handles what this section has in common with the learn settings. The two
  // multi thresholds exist only in this record, which is why the table names this function and not
  // the template.
  readBinarizationThresholds(section, settings);
  readParam(section, "multiLowThresh", &binarization.multiLowThresh);
  readParam(section, "multiHighThresh", &binarization.multiHighThresh);
}

void readClearanceDetector(const json& section, OnlineSettings* settings) {
  auto& clearance = settings->ClearanceDetector;
  readParam(section, "enable", &clearance.enable);
  readParam(section, "lower", &clearance.lower);
  readParam(section, "upper", &clearance.upper);
  readParam(section, "minSize", &clearance.minSize);
}

void readDrillMatcher(const json& section, OnlineSettings* settings) {
  auto& matcher = settings->DrillMatcher;
  readParam(section, "shapeMissThresh", &matcher.shapeMissThresh);
  readParam(section, "drillFilterEnable", &matcher.drillFilterEnable);
  // The conductor keys come before the laminate ones, so a wrong type in
  // laminateDrillFilterAbsolute leaves new conductor limits beside the earlier laminate limits.
  readParam(section, "conductorDrillFilterAbsolute", &matcher.conductorDrillFilterAbsolute);
  readParam(section, "conductorDrillFilterRatio", &matcher.conductorDrillFilterRatio);
  readParam(section, "laminateDrillFilterAbsolute", &matcher.laminateDrillFilterAbsolute);
  readParam(section, "laminateDrillFilterRatio", &matcher.laminateDrillFilterRatio);
}

// A switch does not gate the keys that go with it: thresholds are stored even when their switch is
// false. The switches here accept only JSON true or false, so a 1 throws.
void readDrillDetector(const json& section, OnlineSettings* settings) {
  auto& drill = settings->DrillDetector;
  readParam(section, "minDrillRadius", &drill.minDrillRadius);
  readParam(section, "maxDrillRadius", &drill.maxDrillRadius);
  readParam(section, "missingEnable", &drill.missingEnable);
  readParam(section, "radiusEnable", &drill.radiusEnable);
  readParam(section, "radiusLower", &drill.radiusLower);
  readParam(section, "radiusUpper", &drill.radiusUpper);
  readParam(section, "nickProtEnable", &drill.nickProtEnable);
  readParam(section, "nickAbsolute", &drill.nickAbsolute);
  readParam(section, "protAbsolute", &drill.protAbsolute);
  readParam(section, "nickRatio", &drill.nickRatio);
  readParam(section, "protRatio", &drill.protRatio);
  readParam(section, "shiftEnable", &drill.shiftEnable);
  readParam(section, "shiftThresh", &drill.shiftThresh);
  readParam(section, "breakageEnable", &drill.breakageEnable);
  readParam(section, "breakageThresh", &drill.breakageThresh);
  readParam(section, "ringThinEnable", &drill.ringThinEnable);
  readParam(section, "ringThinThresh", &drill.ringThinThresh);
  readParam(section, "ringCutEnable", &drill.ringCutEnable);
  readParam(section, "islandEnable", &drill.islandEnable);
  readParam(section, "islandSizeAbsolute", &drill.islandSizeAbsolute);
  readParam(section, "islandSizeRatio", &drill.islandSizeRatio);
  readParam(section, "blockEnable", &drill.blockEnable);
  readParam(section, "blockAreaRatio", &drill.blockAreaRatio);
}

// Kept apart from DrillDetector although key names repeat: nickAbsolute in one section has no
// effect on the other. This record has absolute nick and prot limits but no ratios.
void readNonCircleDrillDetector(const json& section, OnlineSettings* settings) {
  auto& drill = settings->NonCircleDrillDetector;
  readParam(section, "missingEnable", &drill.missingEnable);
  readParam(section, "nickProtEnable", &drill.nickProtEnable);
  readParam(section, "nickAbsolute", &drill.nickAbsolute);
  readParam(section, "protAbsolute", &drill.protAbsolute);
  readParam(section, "blockEnable", &drill.blockEnable);
  readParam(section, "blockAreaRatio", &drill.blockAreaRatio);
}

// The two switches hold for the whole section, whereas the size and area limits are kept per rank
// level inside criterions.
void readTopologyDetector(const json& section, OnlineSettings* settings) {
  auto& topology = settings->TopologyDetector;
  readParam(section, "islandEnable", &topology.islandEnable);
  readParam(section, "pinholeEnable", &topology.pinholeEnable);
  readCriterions(section, *settings, &topology.criterions, readTopologyCriterion);
}

void readLineDetector(const json& section, OnlineSettings* settings) {
  auto& line = settings->LineDetector;
  readParam(section, "nickEnable", &line.nickEnable);
  readParam(section, "protEnable", &line.protEnable);
  readParam(section, "minSizeEnable", &line.minSizeEnable);
  // Goes through a number, unlike the three switches above: 0 gives false, 2 or 0.5 gives true,
  // and JSON true also works because it converts to 1. With readParam a file that holds a number
  // here would throw.
  readSwitchFromNumber(section, "maxSizeEnable", &line.maxSizeEnable);
  // Read last, so a bad criterion throws with the four switches already updated.
  readCriterions(section, *settings, &line.criterions, readLineCriterion);
}

void readCirclePadDetector(const json& section, OnlineSettings* settings) {
  auto& pad = settings->CirclePadDetector;
  readParam(section, "nickEnable", &pad.nickEnable);
  readParam(section, "protEnable", &pad.protEnable);
  readParam(section, "minSizeEnable", &pad.minSizeEnable);
  // Takes a number as in readLineDetector, while the other switches of this section need a JSON
  // boolean.
  readSwitchFromNumber(section, "maxSizeEnable", &pad.maxSizeEnable);
  readCriterions(section, *settings, &pad.criterions, readCirclePadCriterion);
}

// RectangleCriterion has no minSize or maxSize list, so this section has no switches for them
// either.
void readRectangleDetector(const json& section, OnlineSettings* settings) {
  auto& rectangle = settings->RectangleDetector;
  readParam(section, "nickEnable", &rectangle.nickEnable);
  readParam(section, "protEnable", &rectangle.protEnable);
  readCriterions(section, *settings, &rectangle.criterions, readRectangleCriterion);
}

void readPolygonDetector(const json& section, OnlineSettings* settings) {
  auto& polygon = settings->PolygonDetector;
  readParam(section, "highFreqNickEnable", &polygon.highFreqNickEnable);
  readParam(section, "highFreqProtEnable", &polygon.highFreqProtEnable);
  readParam(section, "lowFreqNickEnable", &polygon.lowFreqNickEnable);
  readParam(section, "lowFreqProtEnable", &polygon.lowFreqProtEnable);
  // One ratio serves the whole section; the deviation limits in criterions go by rank level.
  readParam(section, "lowFreqWHRatio", &polygon.lowFreqWHRatio);
  readCriterions(section, *settings, &polygon.criterions, readPolygonCriterion);
}

void readUncriticalFilter(const json& filter, OnlineSettings* settings) {
  auto& uncritical = settings->PostProcessing.UncriticalFilter;
  readParam(filter, "polygonNick", &uncritical.polygonNick);
  readParam(filter, "polygonProt", &uncritical.polygonProt);
  readParam(filter, "cosmeticIsland", &uncritical.cosmeticIsland);
  readParam(filter, "criticalIsland", &uncritical.criticalIsland);
  readParam(filter, "cosmeticPinhole", &uncritical.cosmeticPinhole);
  readParam(filter, "criticalPinhole", &uncritical.criticalPinhole);
  readParam(filter, "cosmeticIslandEnable", &uncritical.cosmeticIslandEnable);
  readParam(filter, "criticalIslandEnable", &uncritical.criticalIslandEnable);
  readParam(filter, "cosmeticPinholeEnable", &uncritical.cosmeticPinholeEnable);
  readParam(filter, "criticalPinholeEnable", &uncritical.criticalPinholeEnable);
}

void readOxideFilter(const json& filter, OnlineSettings* settings) {
  auto& oxide = settings->PostProcessing.OxideFilter;
  readParam(filter, "circleNick", &oxide.circleNick);
  readParam(filter, "lineNick", &oxide.lineNick);
  readParam(filter, "pinhole", &oxide.pinhole);
  readParam(filter, "polygonNick", &oxide.polygonNick);
}

// The filters sit one level deeper than the sections in the table, so they are looked up here.
// Each is optional on its own: a missing one keeps its values and the other is still read.
void readPostProcessing(const json& section, OnlineSettings* settings) {
  if (const json* filter = findMember(section, "UncriticalFilter")) {
    readUncriticalFilter(*filter, settings);
  }
  if (const json* filter = findMember(section, "OxideFilter")) {
    readOxideFilter(*filter, settings);
  }
}

void readSpacingDetector(const json& section, OnlineSettings* settings) {
  auto& spacing = settings->SpacingDetector;
  readParam(section, "enable", &spacing.enable);
  readCriterions(section, *settings, &spacing.criterions, readSpacingCriterion);
}

void readSummerize(const json& section, OnlineSettings* settings) {
  readParam(section, "distance", &settings->Summerize.distance);
  // Stored as int32, so a fractional 2.9 becomes 2.
  readParam(section, "mode", &settings->Summerize.mode);
}

void readAnomalyColor(const json& section, OnlineSettings* settings) {
  auto& anomaly = settings->AnomalyColor;
  // Both switches start as false, so on a fresh record they stay off when a file supplies
  // criterions but leaves them out.
  readParam(section, "conductorEnable", &anomaly.conductorEnable);
  readParam(section, "laminateEnable", &anomaly.laminateEnable);
  readCriterions(section, *settings, &anomaly.criterions, readAnomalyColorCriterion);
}

// The order in which the sections are read; it decides what a failing key
// leaves behind.
const Section<OnlineSettings> kSections[] = {
    {"OnlinePanelInfo", readPanelInfoSection<OnlineSettings>},
    {"GlobalSettings", readGlobalSettingsSection<OnlineSettings>},
    {"OnlineAlign", readOnlineAlign},
    {"Registration", readRegistrationSection<OnlineSettings>},
    {"Binarization", readBinarization},
    {"ClearanceDetector", readClearanceDetector},
    {"DrillMatcher", readDrillMatcher},
    {"DrillDetector", readDrillDetector},
    {"NonCircleDrillDetector", readNonCircleDrillDetector},
    {"TopologyDetector", readTopologyDetector},
    {"LineDetector", readLineDetector},
    {"CirclePadDetector", readCirclePadDetector},
    {"RectangleDetector", readRectangleDetector},
    {"PolygonDetector", readPolygonDetector},
    {"PostProcessing", readPostProcessing},
    {"POA", readPoaSection<OnlineSettings>},
    {"SpacingDetector", readSpacingDetector},
    {"Summerize", readSummerize},
    {"AnomalyColor", readAnomalyColor},
};

}  // namespace

// The return value is true on every normal exit; a failed read shows only as an exception.
bool readOnlineSettings(const json& document, OnlineSettings* settings) {
  requireSettingsObject(document);
  readParam(document, "DebugView", &settings->DebugView);
  readRankOptions(document, settings);
  readSections(document, kSections, settings);
  // Read last, so when a section throws, the record keeps its earlier Version even though some of
  // the new values are already in place.
  readParam(document, "Version", &settings->Version);
  return true;
}

}  // namespace pcb
