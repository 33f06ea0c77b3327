/*
 * Checks the built-in defaults of OnlineSettings and how pcb::readOnlineSettings changes them. The
 * first test pins the defaults, and the table's checks lean on those same numbers to tell an
 * untouched field from a stored one. Much of the table follows the rank names: RankOptions maps a
 * name to a level, and the criterions of a detector are kept by level, so a name counts only
 * through that map. The last test reads twice into one object to show what survives a second
 * document.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "settings/DocumentCases.h"
#include "settings/OnlineSettings.h"

namespace {

using json = nlohmann::json;

// Tests flag and value together, because a value alone can't show whether a field is set:
// minDrillRadius is set to 0, while searchSize is unset and holds 0 as well.
void expectSet(const Param<float>& field, float value) {
  EXPECT_TRUE(field.isSet);
  EXPECT_EQ(field.value, value);
}

// Also demands a zero value, so a value written without raising the flag is caught.
void expectUnset(const Param<float>& field) {
  EXPECT_FALSE(field.isSet);
  EXPECT_EQ(field.value, 0.0f);
}

TEST(OnlineSettingsTest, DefaultsAreTheStationDefaults) {
  const OnlineSettings settings;
  // A switch can be set and still be false, so the flag and the value are checked separately.
  EXPECT_TRUE(settings.DebugView.isSet);
  EXPECT_FALSE(settings.DebugView.value);
  // Names are the keys and levels the values. Level 0, reached through "default", is the one level
  // the detectors' criterions hold before a document is read.
  const std::map<std::string, RankLevel> ranks{{"critical", 1}, {"default", 0}, {"cosmetic", -1}};
  EXPECT_EQ(settings.RankOptions, ranks);
  EXPECT_FALSE(settings.OnlinePanelInfo.laminateThresh.isSet);
  EXPECT_EQ(settings.GlobalSettings.winBorder.value, 16);
  EXPECT_EQ(settings.GlobalSettings.border.value, 32);
  EXPECT_FALSE(settings.OnlineAlign.refOffset.isSet);
  EXPECT_EQ(settings.OnlineAlign.initErrorSize.value, Int32Pair(1024, 1024));
  EXPECT_FALSE(settings.OnlineAlign.sparePair.isSet);
  expectSet(settings.OnlineAlign.highThresh, 0.7f);
  EXPECT_EQ(settings.Registration.erodeKernel.value, Int32Pair(3, 3));
  // This field is a double and is compared with a plain 0.02; the float fields need literals with
  // an f suffix for the exact comparison to hold.
  EXPECT_EQ(settings.Registration.uniqueThresh.value, 0.02);
  EXPECT_EQ(settings.Binarization.multiHighThresh.value, 30.0);
  EXPECT_FALSE(settings.Binarization.absoluteLowThresh.isSet);
  EXPECT_EQ(settings.ClearanceDetector.upper.value, 1.17);
  expectSet(settings.DrillDetector.minDrillRadius, 0.0f);
  EXPECT_TRUE(settings.DrillDetector.blockEnable.isSet);
  EXPECT_FALSE(settings.DrillDetector.blockEnable.value);
  EXPECT_TRUE(settings.TopologyDetector.spareSwitch1.value);
  EXPECT_FALSE(settings.TopologyDetector.spareValue1.isSet);
  expectUnset(settings.POA.searchSize);
  expectSet(settings.PostProcessing.OxideFilter.pinhole, 90.0f);
  EXPECT_EQ(settings.Summerize.mode.value, 2);
  EXPECT_FALSE(settings.Version.isSet);
  EXPECT_FALSE(settings.stamp.loaded);

  // ASSERT ends the test here if the count is wrong, before at(0) looks up the level of "default".
  ASSERT_EQ(settings.TopologyDetector.criterions.size(), 1u);
  const TopologyCriterion& topology = settings.TopologyDetector.criterions.at(0);
  expectSet(topology.island.size, 0.01f);
  expectSet(topology.pinhole.area, 0.000025f);
  const LineCriterion& line = settings.LineDetector.criterions.at(0);
  // The size must be certain before nick[0] is used, as operator[] on a vector does no bounds
  // check.
  ASSERT_EQ(line.nick.size(), 2u);
  expectSet(line.nick[0].disRatio, 0.25f);
  expectSet(line.prot[1].end, 0.6f);
  expectUnset(line.nick[0].length);
  expectSet(line.minSize[0].ratio, 0.3f);
  expectSet(line.maxSize[1].ratio, 0.2f);
  expectSet(line.minSizeAbsolute, 0.05f);
  expectSet(settings.PolygonDetector.criterions.at(0).lowFreqNick.dis, 0.04f);
  expectUnset(settings.PolygonDetector.criterions.at(0).highFreqProt.area);
  EXPECT_EQ(settings.AnomalyColor.criterions.at(0).laminate.threshold.value, 80);
  expectSet(settings.SpacingDetector.criterions.at(0).distance, 0.53f);
  EXPECT_EQ(settings.RectangleDetector.criterions.at(0).prot.size(), 2u);
}

using DocumentCase = pcbtest::DocumentCase<OnlineSettings>;

// Each entry starts from the defaults tested above, so a check for 16 in winBorder or 50 in
// histThresh means that the read left the field alone.
const DocumentCase kDocuments[] = {
    {"empty object changes nothing", "{}", "",
     [](const OnlineSettings& s) {
       EXPECT_EQ(s.RankOptions.size(), 3u);
       EXPECT_EQ(s.GlobalSettings.winBorder.value, 16);
       EXPECT_EQ(s.LineDetector.criterions.size(), 1u);
     }},
    {"a root array is refused and reads nothing", R"([{"GlobalSettings": {"winBorder": 4}}])",
     "type must be object, but is array",
     [](const OnlineSettings& s) { EXPECT_EQ(s.GlobalSettings.winBorder.value, 16); }},
    {"a root number is refused", "42", "type must be object, but is number",
     [](const OnlineSettings& s) { EXPECT_EQ(s.LineDetector.criterions.size(), 1u); }},
    {"a root null is refused", "null", "type must be object, but is null",
     [](const OnlineSettings& s) { EXPECT_EQ(s.RankOptions.size(), 3u); }},
    {"sections that are not objects are skipped",
     R"({"GlobalSettings": 5, "LineDetector": [1], "PostProcessing": {"OxideFilter": "x"}})", "",
     [](const OnlineSettings& s) {
       // A section of the wrong type is passed over without an error, at the top level and one
       // level down in OxideFilter. Only the root itself must be an object.
       EXPECT_EQ(s.GlobalSettings.winBorder.value, 16);
       expectSet(s.PostProcessing.OxideFilter.lineNick, 90.0f);
     }},
    {"fields read and neighbours kept",
     R"({"DebugView": true, "GlobalSettings": {"border": 8},
         "OnlinePanelInfo": {"conductorThresh": 170},
         "PostProcessing": {"UncriticalFilter": {"cosmeticIsland": 0.5}},
         "Summerize": {"mode": 1.9}, "Version": "V2"})",
     "",
     [](const OnlineSettings& s) {
       EXPECT_TRUE(s.DebugView.value);
       EXPECT_EQ(s.GlobalSettings.border.value, 8);
       EXPECT_EQ(s.GlobalSettings.winBorder.value, 16);
       EXPECT_EQ(s.OnlinePanelInfo.conductorThresh.value, 170.0);
       EXPECT_FALSE(s.OnlinePanelInfo.laminateThresh.isSet);
       expectSet(s.PostProcessing.UncriticalFilter.cosmeticIsland, 0.5f);
       expectSet(s.PostProcessing.UncriticalFilter.criticalIsland, 0.07f);
       // Conversion to an integer cuts toward zero, so 1.9 becomes 1 and not 2.
       EXPECT_EQ(s.Summerize.mode.value, 1);
       EXPECT_EQ(s.Version.value, "V2");
     }},
    {"initErrorSize pair stored", R"({"OnlineAlign": {"initErrorSize": [2048, 1536]}})", "",
     [](const OnlineSettings& s) {
       EXPECT_EQ(s.OnlineAlign.initErrorSize.value, Int32Pair(2048, 1536));
     }},
    {"short and long pairs ignored",
     R"({"OnlineAlign": {"initErrorSize": [2048], "refOffset": [1, 2, 3]}})", "",
     [](const OnlineSettings& s) {
       // One element and three elements are both skipped without an error: a field with a default
       // keeps it, and one without stays unset.
       EXPECT_EQ(s.OnlineAlign.initErrorSize.value, Int32Pair(1024, 1024));
       EXPECT_FALSE(s.OnlineAlign.refOffset.isSet);
     }},
    {"pair with a bad element fails", R"({"OnlineAlign": {"refOffset": [1, "a"]}})",
     "type must be number, but is string",
     [](const OnlineSettings& s) { EXPECT_FALSE(s.OnlineAlign.refOffset.isSet); }},
    {"maxSizeEnable 0 is false", R"({"LineDetector": {"maxSizeEnable": 0}})", "",
     [](const OnlineSettings& s) {
       EXPECT_TRUE(s.LineDetector.maxSizeEnable.isSet);
       EXPECT_FALSE(s.LineDetector.maxSizeEnable.value);
     }},
    {"maxSizeEnable 0.5 and true are true",
     R"({"LineDetector": {"maxSizeEnable": 0.5}, "CirclePadDetector": {"maxSizeEnable": true}})",
     "",
     [](const OnlineSettings& s) {
       // The number is tested against zero and not first cut to an integer, which would turn 0.5
       // into 0 and so into false.
       EXPECT_TRUE(s.LineDetector.maxSizeEnable.value);
       EXPECT_TRUE(s.CirclePadDetector.maxSizeEnable.value);
     }},
    {"other switches take booleans only", R"({"LineDetector": {"nickEnable": 1}})",
     "type must be boolean, but is number",
     [](const OnlineSettings& s) { EXPECT_TRUE(s.LineDetector.nickEnable.value); }},
    {"double field refuses a boolean", R"({"Binarization": {"histThresh": true}})",
     "type must be number, but is boolean",
     [](const OnlineSettings& s) { EXPECT_EQ(s.Binarization.histThresh.value, 50.0); }},
    {"float criterion field takes a boolean",
     R"({"TopologyDetector": {"criterions": {"default": {"island": {"size": true}}}}})", "",
     [](const OnlineSettings& s) {
       // The float takes true as 1, and area keeps its default because the existing level is
       // changed in place, key by key.
       expectSet(s.TopologyDetector.criterions.at(0).island.size, 1.0f);
       expectSet(s.TopologyDetector.criterions.at(0).island.area, 0.000025f);
     }},
    {"threshold truncated",
     R"({"AnomalyColor": {"criterions": {"default": {"conductor": {"threshold": 12.7}}}}})", "",
     [](const OnlineSettings& s) {
       EXPECT_EQ(s.AnomalyColor.criterions.at(0).conductor.threshold.value, 12);
       EXPECT_EQ(s.AnomalyColor.criterions.at(0).laminate.threshold.value, 80);
     }},
    {"threshold as text fails",
     R"({"AnomalyColor": {"conductorEnable": true,
         "criterions": {"default": {"conductor": {"threshold": "12"}}}}})",
     "type must be number, but is string",
     [](const OnlineSettings& s) { EXPECT_TRUE(s.AnomalyColor.conductorEnable.value); }},
    {"Version as a number fails after everything before it",
     R"({"Version": 3, "Summerize": {"mode": 7}, "DebugView": true})",
     "type must be string, but is number",
     [](const OnlineSettings& s) {
       // The order in the text does not matter: Version is written first, yet Summerize and
       // DebugView are already stored when it fails.
       EXPECT_EQ(s.Summerize.mode.value, 7);
       EXPECT_TRUE(s.DebugView.value);
       EXPECT_FALSE(s.Version.isSet);
     }},
    {"RankOptions replaced", R"({"RankOptions": {"critical": 2}})", "",
     [](const OnlineSettings& s) {
       // The map is replaced, not merged: "default" and "cosmetic" are gone afterwards, and
       // criterions under those names would no longer match.
       EXPECT_EQ(s.RankOptions, (std::map<std::string, RankLevel>{{"critical", 2}}));
     }},
    {"RankOptions converts its levels as int32",
     R"({"RankOptions": {"a": true, "b": -2.9, "c": 4}})", "",
     [](const OnlineSettings& s) {
       // Levels convert like other integer fields: true gives 1, and -2.9 is cut to -2.
       EXPECT_EQ(s.RankOptions, (std::map<std::string, RankLevel>{{"a", 1}, {"b", -2}, {"c", 4}}));
     }},
    {"RankOptions array names entries by index", R"({"RankOptions": [5, 6]})", "",
     [](const OnlineSettings& s) {
       // The library's iteration names array elements by their index as text, so 5 and 6 arrive
       // under "0" and "1".
       EXPECT_EQ(s.RankOptions, (std::map<std::string, RankLevel>{{"0", 5}, {"1", 6}}));
     }},
    {"RankOptions single value gives an empty name", R"({"RankOptions": 3})", "",
     [](const OnlineSettings& s) {
       // A single value is iterated as one element with an empty key, which becomes the rank name.
       EXPECT_EQ(s.RankOptions, (std::map<std::string, RankLevel>{{"", 3}}));
     }},
    {"RankOptions with a bad level stays partly refilled", R"({"RankOptions": {"a": 1, "b": "x"}})",
     "type must be number, but is string",
     [](const OnlineSettings& s) {
       // The three default names are dropped before the refill and do not come back after the
       // throw. Keys are visited in sorted order, so "a" is stored before "b" fails.
       EXPECT_EQ(s.RankOptions, (std::map<std::string, RankLevel>{{"a", 1}}));
     }},
    {"empty RankOptions makes criterions change nothing",
     R"({"RankOptions": {}, "LineDetector": {"criterions": {"default": {"minSizeAbsolute": 9}}}})",
     "",
     [](const OnlineSettings& s) {
       EXPECT_TRUE(s.RankOptions.empty());
       // With no rank names left, "default" matches nothing and the 9 is never stored.
       expectSet(s.LineDetector.criterions.at(0).minSizeAbsolute, 0.05f);
     }},
    {"criterions under a new rank create its level from the defaults",
     R"({"LineDetector": {"criterions": {"critical": {"minSizeAbsolute": 0.2}}}})", "",
     [](const OnlineSettings& s) {
       const auto& map = s.LineDetector.criterions;
       // "critical" stands for level 1 in the default RankOptions, so the map grows from level 0
       // to levels 0 and 1. The new level starts with default values, which is why disRatio is
       // 0.25 though the document names only minSizeAbsolute, and level 0 is not touched.
       ASSERT_EQ(map.size(), 2u);
       expectSet(map.at(1).minSizeAbsolute, 0.2f);
       expectSet(map.at(1).nick[0].disRatio, 0.25f);
       expectSet(map.at(0).minSizeAbsolute, 0.05f);
     }},
    {"RankOptions read first decides the names",
     R"({"SpacingDetector": {"criterions": {"major": {"distance": 0.4}}}, "RankOptions": {"major": 3}})",
     "",
     [](const OnlineSettings& s) {
       // "major" is known only from the RankOptions of this same document, so these must be in
       // force before the detector is read, although the text puts them last.
       expectSet(s.SpacingDetector.criterions.at(3).distance, 0.4f);
       expectSet(s.SpacingDetector.criterions.at(0).distance, 0.53f);
     }},
    {"criterions member that is no rank name changes nothing",
     R"({"PolygonDetector": {"criterions": {"minor": {"etchTolerance": 1}}}})", "",
     [](const OnlineSettings& s) {
       // An unknown rank name creates no level and raises no error, so a misspelt name in a
       // document passes unnoticed.
       ASSERT_EQ(s.PolygonDetector.criterions.size(), 1u);
       expectSet(s.PolygonDetector.criterions.at(0).etchTolerance, 0.02f);
     }},
    {"criterions as an array changes nothing",
     R"({"RectangleDetector": {"criterions": [{"nick": [{}]}]}})", "",
     [](const OnlineSettings& s) {
       ASSERT_EQ(s.RectangleDetector.criterions.size(), 1u);
       EXPECT_EQ(s.RectangleDetector.criterions.at(0).nick.size(), 2u);
     }},
    {"several names of one level: the last name wins",
     R"({"RankOptions": {"default": 0, "base": 0},
         "SpacingDetector": {"criterions": {"default": {"distance": 2}, "base": {"distance": 1}}},
         "PolygonDetector": {"criterions": {"base": {"etchTolerance": 4}, "default": {}}}})",
     "",
     [](const OnlineSettings& s) {
       // Both names lead to level 0. JSON objects are kept sorted by key, so "base" is applied
       // before "default" whatever the text says: distance goes to 1, then 2. For the polygon,
       // "default" also comes last but is empty, so the 4 from "base" stays; a second name does
       // not reset the level.
       expectSet(s.SpacingDetector.criterions.at(0).distance, 2.0f);
       expectSet(s.PolygonDetector.criterions.at(0).etchTolerance, 4.0f);
     }},
    {"empty band list keeps the default bands",
     R"({"LineDetector": {"criterions": {"default": {"nick": [], "prot": {}}}}})", "",
     [](const OnlineSettings& s) {
       // An empty array and an empty object both leave the two default bands in place, so a
       // document can't remove the bands this way.
       EXPECT_EQ(s.LineDetector.criterions.at(0).nick.size(), 2u);
       EXPECT_EQ(s.LineDetector.criterions.at(0).prot.size(), 2u);
     }},
    {"line band starts from the line element defaults",
     R"({"LineDetector": {"criterions": {"default": {"nick": [{"disRatio": 0.5}]}}}})", "",
     [](const OnlineSettings& s) {
       const auto& nick = s.LineDetector.criterions.at(0).nick;
       // A list with elements replaces the old one as a whole, so two bands become one. The new
       // band is filled from fixed element defaults, not from the band that stood at its index.
       ASSERT_EQ(nick.size(), 1u);
       expectSet(nick[0].begin, 0.0f);
       expectSet(nick[0].end, 10.0f);
       expectSet(nick[0].disAbsolute, 0.03f);
       expectSet(nick[0].disRatio, 0.5f);
       expectUnset(nick[0].length);
       expectUnset(nick[0].area);
       EXPECT_EQ(s.LineDetector.criterions.at(0).prot.size(), 2u);
     }},
    {"pad and rectangle bands start from the pad element defaults",
     R"({"CirclePadDetector": {"criterions": {"default": {"nick": [{"disRatio": 0.5}]}}},
         "RectangleDetector": {"criterions": {"default": {"prot": [7, {"length": 2}]}}}})",
     "",
     [](const OnlineSettings& s) {
       const auto& nick = s.CirclePadDetector.criterions.at(0).nick;
       ASSERT_EQ(nick.size(), 1u);
       // The pad element starts with disAbsolute 3, where the line element starts with 0.03, so
       // the two kinds of band can't share one set of defaults.
       expectSet(nick[0].disAbsolute, 3.0f);
       expectSet(nick[0].disRatio, 0.5f);
       const auto& prot = s.RectangleDetector.criterions.at(0).prot;
       // The 7 is not an object but still counts as a band: it yields an element with defaults
       // only, and the object after it keeps index 1.
       ASSERT_EQ(prot.size(), 2u);
       expectSet(prot[0].disRatio, 0.33f);
       expectUnset(prot[0].length);
       expectSet(prot[1].length, 2.0f);
     }},
    {"line minSize ratio comes from sizeRatio",
     R"({"LineDetector": {"criterions": {"default": {
         "minSize": [{"sizeRatio": 0.4, "ratio": 0.9}], "maxSize": [{"sizeRatio": 0.4, "ratio": 0.6}]}}}})",
     "",
     [](const OnlineSettings& s) {
       const auto& line = s.LineDetector.criterions.at(0);
       ASSERT_EQ(line.minSize.size(), 1u);
       // Lines take the minSize ratio from "sizeRatio", so 0.4 is stored and the 0.9 under "ratio"
       // is ignored. For maxSize it is the other way round, giving 0.6.
       expectSet(line.minSize[0].ratio, 0.4f);
       expectSet(line.minSize[0].end, 10.0f);
       expectSet(line.maxSize[0].ratio, 0.6f);
     }},
    {"pad minSize ratio comes from ratio",
     R"({"CirclePadDetector": {"criterions": {"default": {"minSize": [{"sizeRatio": 0.4}, {"ratio": 0.1}]}}}})",
     "",
     [](const OnlineSettings& s) {
       const auto& minSize = s.CirclePadDetector.criterions.at(0).minSize;
       ASSERT_EQ(minSize.size(), 2u);
       // Pads read "ratio" here, so "sizeRatio" is ignored and the first element keeps its default
       // 0.33, while the second takes 0.1.
       expectSet(minSize[0].ratio, 0.33f);
       expectSet(minSize[1].ratio, 0.1f);
     }},
};

TEST(OnlineSettingsTest, DocumentsChangeOnlyWhatTheyName) {
  pcbtest::runDocumentCases(kDocuments, pcb::readOnlineSettings);
}

TEST(OnlineSettingsTest, LaterReadsKeepWhatEarlierReadsStored) {
  OnlineSettings settings;
  // "cosmetic" stands for level -1, and its empty object is enough to create that level.
  ASSERT_TRUE(pcb::readOnlineSettings(
      json::parse(R"({"DebugView": true, "LineDetector": {"criterions": {"cosmetic": {}}}})"),
      &settings));
  ASSERT_TRUE(pcb::readOnlineSettings(
      json::parse(R"({"RankOptions": {"default": 0}, "LineDetector": {"criterions": {}}})"),
      &settings));
  EXPECT_TRUE(settings.DebugView.value);
  // The second document drops the name "cosmetic" from RankOptions, yet levels 0 and -1 both
  // remain: criterions are stored by level and are not pruned when the names change.
  EXPECT_EQ(settings.LineDetector.criterions.size(), 2u);
  EXPECT_EQ(settings.LineDetector.criterions.count(-1), 1u);
}

}  // namespace
