/*
 * Feeds small JSON texts to pcb::readLearnSettings and checks which fields end up set, what they
 * hold and how an error message ends. Most cases sit in a table that runDocumentCases walks,
 * giving each entry newly built settings. An entry's check also runs after a thrown type error, so
 * failing entries show how far the read got before it stopped. The last test instead reads two
 * documents into one object, to show that a read adds to what is there and does not start over.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "settings/DocumentCases.h"
#include "settings/LearnSettings.h"

namespace {

using json = nlohmann::json;

using DocumentCase = pcbtest::DocumentCase<LearnSettings>;

// Entries give name, JSON text, expected end of the error and check, in that order. The error is
// compared only as a suffix, so the library's own prefix is left out here; an empty string means
// the read must return true without throwing.
const DocumentCase kDocuments[] = {
    {"empty object leaves every field unset", "{}", "",
     [](const LearnSettings& s) {
       EXPECT_FALSE(s.Binarization.histThresh.isSet);
       EXPECT_FALSE(s.Stretching.modeOptions.isSet);
       EXPECT_FALSE(s.DrillThickness.isSet);
       EXPECT_FALSE(s.OnlineAlign.sparePair.isSet);
     }},
    {"a root that is not an object is refused", R"([{"DrillThickness": 0.35}])",
     "type must be object, but is array",
     [](const LearnSettings& s) { EXPECT_FALSE(s.DrillThickness.isSet); }},
    {"a root string is refused", R"("DrillThickness")", "type must be object, but is string",
     [](const LearnSettings& s) { EXPECT_FALSE(s.DrillThickness.isSet); }},
    {"DrillThickness is read from the root only",
     R"({"DrillThickness": 0.35, "Etch": {"DrillThickness": 9, "thinLength": 2}})", "",
     [](const LearnSettings& s) {
       EXPECT_TRUE(s.DrillThickness.isSet);
       // The field is a float, so the expected literal needs its f suffix: 0.35 as a double is a
       // different number, and EXPECT_EQ compares exactly.
       EXPECT_EQ(s.DrillThickness.value, 0.35f);
       EXPECT_EQ(s.Etch.thinLength.value, 2.0f);
     }},
    {"DrillThickness inside Etch is ignored", R"({"Etch": {"DrillThickness": 9}})", "",
     [](const LearnSettings& s) { EXPECT_FALSE(s.DrillThickness.isSet); }},
    {"sections read with their own keys",
     R"({"OnlinePanelInfo": {"laminateThresh": 60}, "GlobalSettings": {"winBorder": 4},
         "Registration": {"erodeKernel": [5, 7], "matchScale": 3.5},
         "Binarization": {"histThresh": 44, "multiLowThresh": 1},
         "ColorWidth": {"green": 12}, "POA": {"lengthWeight": 0.5}})",
     "",
     [](const LearnSettings& s) {
       EXPECT_EQ(s.OnlinePanelInfo.laminateThresh.value, 60.0);
       EXPECT_FALSE(s.OnlinePanelInfo.conductorThresh.isSet);
       EXPECT_EQ(s.GlobalSettings.winBorder.value, 4);
       EXPECT_EQ(s.Registration.erodeKernel.value, Int32Pair(5, 7));
       // An integer field drops the fraction, so 3.5 is stored as 3 without an error.
       EXPECT_EQ(s.Registration.matchScale.value, 3);
       EXPECT_EQ(s.Binarization.histThresh.value, 44.0);
       EXPECT_EQ(s.ColorWidth.green.value, 12.0f);
       EXPECT_FALSE(s.ColorWidth.red.isSet);
       EXPECT_EQ(s.POA.lengthWeight.value, 0.5f);
     }},
    {"alignment pairs stored only from two elements",
     R"({"OnlineAlign": {"preOffset": [3, 4, 5], "matchWindowSize": [64, 48], "lowThreshSize": 9}})",
     "",
     [](const LearnSettings& s) {
       // Three elements are no pair: the key is skipped silently and the read goes on, so the two
       // keys beside it still arrive.
       EXPECT_FALSE(s.OnlineAlign.preOffset.isSet);
       EXPECT_EQ(s.OnlineAlign.matchWindowSize.value, Int32Pair(64, 48));
       EXPECT_EQ(s.OnlineAlign.lowThreshSize.value, 9);
     }},
    {"stretching with weights",
     R"({"Stretching": {"mode": "RGB", "modeOptions": ["RGB", "GRAY"],
         "initGrayWeight": {"gray": 0.5, "bias": 1}, "initColorWeight": {"red": 2, "blue": 3},
         "defaultColorWeight": {"green": 4, "bias": -1}, "greenMin": 10, "conductGLMax": 200}})",
     "",
     [](const LearnSettings& s) {
       const auto& st = s.Stretching;
       EXPECT_EQ(st.mode.value, "RGB");
       EXPECT_EQ(st.modeOptions.value, (std::vector<std::string>{"RGB", "GRAY"}));
       EXPECT_EQ(st.initGrayWeight.gray.value, 0.5f);
       EXPECT_EQ(st.initGrayWeight.bias.value, 1.0f);
       EXPECT_EQ(st.initColorWeight.red.value, 2.0f);
       EXPECT_FALSE(st.initColorWeight.green.isSet);
       EXPECT_EQ(st.initColorWeight.blue.value, 3.0f);
       EXPECT_EQ(st.defaultColorWeight.green.value, 4.0f);
       EXPECT_EQ(st.defaultColorWeight.bias.value, -1.0f);
       EXPECT_EQ(st.greenMin.value, 10.0f);
       EXPECT_FALSE(st.greenMax.isSet);
       EXPECT_EQ(st.conductGLMax.value, 200.0f);
     }},
    {"empty modeOptions is set and empty", R"({"Stretching": {"modeOptions": []}})", "",
     [](const LearnSettings& s) {
       // isSet is what tells a list given as [] from a missing key, since the value is an empty
       // vector in both cases.
       EXPECT_TRUE(s.Stretching.modeOptions.isSet);
       EXPECT_TRUE(s.Stretching.modeOptions.value.empty());
     }},
    {"modeOptions with a number fails after mode",
     R"({"Stretching": {"mode": "A", "modeOptions": ["a", 1]}, "Registration": {"refScale": 3}})",
     "type must be string, but is number",
     [](const LearnSettings& s) {
       // The throw comes after mode was stored and is not rolled back. Registration is read before
       // Stretching, so refScale is there too, although the text names it last.
       EXPECT_EQ(s.Stretching.mode.value, "A");
       EXPECT_FALSE(s.Stretching.modeOptions.isSet);
       EXPECT_EQ(s.Registration.refScale.value, 3.0f);
     }},
    {"a failing key keeps the sections read before it",
     R"({"Binarization": {"relativeLowThresh": 5}, "ColorWidth": {"red": 1},
         "GlobalSettings": {"border": "wide"}, "POA": {"searchSize": 3}})",
     "type must be number, but is string",
     [](const LearnSettings& s) {
       // Binarization and ColorWidth are read before GlobalSettings and POA after it, so the bad
       // border splits the document into a stored part and an untouched part.
       EXPECT_EQ(s.Binarization.relativeLowThresh.value, 5.0);
       EXPECT_EQ(s.ColorWidth.red.value, 1.0f);
       EXPECT_FALSE(s.GlobalSettings.border.isSet);
       EXPECT_FALSE(s.POA.searchSize.isSet);
     }},
    {"double refuses a boolean, float takes it",
     R"({"ColorWidth": {"blue": true}, "OnlinePanelInfo": {"conductorThresh": true}})",
     "type must be number, but is boolean",
     [](const LearnSettings& s) {
       EXPECT_EQ(s.ColorWidth.blue.value, 1.0f);
       EXPECT_FALSE(s.OnlinePanelInfo.conductorThresh.isSet);
     }},
};

TEST(LearnSettingsTest, DocumentsChangeOnlyWhatTheyName) {
  pcbtest::runDocumentCases(kDocuments, pcb::readLearnSettings);
}

TEST(LearnSettingsTest, FileWithoutStretchingKeepsEarlierStretchingFields) {
  LearnSettings settings;
  ASSERT_TRUE(pcb::readLearnSettings(json::parse(R"({"Stretching": {"greenMax": 7}})"), &settings));
  // This document has no Stretching section, so greenMax must keep both its flag and the 7 from
  // the first read.
  ASSERT_TRUE(pcb::readLearnSettings(json::parse(R"({"Etch": {"thinLength": 1}})"), &settings));
  EXPECT_TRUE(settings.Stretching.greenMax.isSet);
  EXPECT_EQ(settings.Stretching.greenMax.value, 7.0f);
  EXPECT_EQ(settings.Etch.thinLength.value, 1.0f);
}

}  // namespace
