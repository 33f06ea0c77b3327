/*
 * Feeds edited copies of valid stage documents to the three result readers and checks the returned
 * flag and what is left in a result that already held other values. Each table-driven test gives
 * runCases a parsed document, a stale result whose markers differ from the document's values for
 * the same fields, and a list of one-edit cases. A field that still holds its marker was not
 * stored, so checks on the neighbours of the edited member also pin the order of reading. The last
 * test looks at a default-built Stage2Result without any document.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "settings/Stage1Result.h"
#include "settings/Stage2Result.h"
#include "settings/Stage3Result.h"
#include "support/DataSetWriter.h"

namespace {

using json = nlohmann::json;

// One edit of a valid document: the value at `pointer` is replaced by the JSON
// text `replacement`, or removed when it is null.
template <class Result>
struct StageCase {
  const char* name;
  const char* pointer;
  // nullptr erases the member, while the text "null" keeps it with a JSON null value; the "null
  // keys" case relies on that difference.
  const char* replacement;
  bool expected;
  // Called whether or not the read succeeded, so each case must supply a callable: an empty
  // std::function would throw std::bad_function_call.
  std::function<void(const Result&)> check;
};

// Each case starts again from `valid` and `stale`, so no edit leaks into the next case. The reader
// has to report bad input through its return value: an exception fails the case, and so does a
// refused document that leaves `state` at anything but 0.
template <class Result>
void runCases(const json& valid, const Result& stale, bool (*read)(const json&, Result*),
              const std::vector<StageCase<Result>>& cases) {
  for (const StageCase<Result>& c : cases) {
    SCOPED_TRACE(c.name);
    json document = valid;
    const json::json_pointer pointer(c.pointer);
    if (c.replacement == nullptr) {
      // Erasing by name works only when the parent is an object, and the root has no parent, so a
      // removal case must point at a member of an object.
      document[pointer.parent_pointer()].erase(pointer.back());
    } else {
      // An empty pointer names the whole document, so the root cases replace the entire object
      // with an array or null.
      document[pointer] = json::parse(c.replacement);
    }
    Result result = stale;
    bool ok = false;
    EXPECT_NO_THROW(ok = read(document, &result));
    EXPECT_EQ(ok, c.expected);
    // The stale results all start with state 9, so a reader that returned false without touching
    // the result would be caught here.
    if (!c.expected) {
      EXPECT_EQ(result.state, 0);
    }
    // An ASSERT inside a check returns from that lambda only; the loop still goes on to the next
    // case.
    c.check(result);
  }
}

// Only the fields that a failure case inspects need a marker. spareBlock1 and spareWord2 get none.
Stage1Result staleStage1() {
  Stage1Result stale;
  stale.state = 9;
  stale.cameraCenter = -1;
  stale.matchRef = {-1.0f, -1.0f};
  stale.matchOnline = {-1.0f, -1.0f};
  return stale;
}

// The failure cases fix the order state, matchOnline, matchRef, cameraCenter: an error in one must
// leave the next at its marker. The number cases show the conversion expected for state, where
// true becomes 1 and 2.9 is cut to 2.
TEST(StageResultsTest, StageOneDocuments) {
  runCases<Stage1Result>(
      json::parse(pcbtest::kStage1Document), staleStage1(), pcb::readStage1Result,
      {
          {"valid document", "/state", "3", true,
           [](const Stage1Result& r) {
             EXPECT_EQ(r.state, 3);
             EXPECT_EQ(r.matchOnline, cv::Point2f(1.5f, 2.5f));
             EXPECT_EQ(r.matchRef, cv::Point2f(3.0f, 4.0f));
             EXPECT_EQ(r.cameraCenter, 960);
             // Neither the document nor staleStage1 mentions spareBlock1 or spareWord2, so these
             // are the values a default-built result has.
             EXPECT_EQ(r.spareBlock1.number, 1);
             EXPECT_EQ(r.spareWord2, 0);
           }},
          {"state true is 1", "/state", "true", true,
           [](const Stage1Result& r) { EXPECT_EQ(r.state, 1); }},
          {"state 2.9 is 2", "/state", "2.9", true,
           [](const Stage1Result& r) { EXPECT_EQ(r.state, 2); }},
          {"extra elements ignored", "/matchOnline", "[1.5, 2.5, 9]", true,
           [](const Stage1Result& r) { EXPECT_EQ(r.matchOnline, cv::Point2f(1.5f, 2.5f)); }},
          {"missing cameraCenter keeps the points read", "/cameraCenter", nullptr, false,
           [](const Stage1Result& r) {
             // A failed read does not roll back: both points stay stored, and of the members
             // checked only cameraCenter keeps its marker.
             EXPECT_EQ(r.matchOnline, cv::Point2f(1.5f, 2.5f));
             EXPECT_EQ(r.matchRef, cv::Point2f(3.0f, 4.0f));
             EXPECT_EQ(r.cameraCenter, -1);
           }},
          {"matchOnline as an object", "/matchOnline", R"({"x": 1, "y": 2})", false,
           [](const Stage1Result& r) { EXPECT_EQ(r.matchRef, cv::Point2f(-1.0f, -1.0f)); }},
          {"matchOnline too short", "/matchOnline", "[1.5]", false,
           [](const Stage1Result& r) { EXPECT_EQ(r.matchRef, cv::Point2f(-1.0f, -1.0f)); }},
          {"matchRef element as text", "/matchRef/1", "\"4\"", false,
           [](const Stage1Result& r) { EXPECT_EQ(r.cameraCenter, -1); }},
          {"missing state", "/state", nullptr, false,
           [](const Stage1Result& r) { EXPECT_EQ(r.matchOnline, cv::Point2f(-1.0f, -1.0f)); }},
          {"root is an array", "", "[1, 2]", false, [](const Stage1Result&) {}},
          {"root is null", "", "null", false, [](const Stage1Result&) {}},
      });
}

// The tests look for these markers in imageSize, in boardCorner and in refCorner.point to see how
// far a failed read got.
Stage3Result staleStage3() {
  Stage3Result stale;
  stale.state = 9;
  stale.imageSize = {-1, -1};
  stale.boardCorner.tablePoint = {-1.0f, -1.0f};
  stale.boardCorner.tableToImage = {-1, -1, -1, -1, -1, -1};
  stale.refCorner.point = {-1, -1};
  return stale;
}

// The failure cases pin the order drillThickness, imageSize, boardCorner, refCorner, and inside
// boardCorner the order valid, tablePoint, tableToImage.
TEST(StageResultsTest, StageThreeDocuments) {
  runCases<Stage3Result>(
      json::parse(pcbtest::kStage3Document), staleStage3(), pcb::readStage3Result,
      {
          {"valid document", "/state", "1", true,
           [](const Stage3Result& r) {
             EXPECT_EQ(r.refOffset, cv::Point(5, 6));
             EXPECT_EQ(r.refOffsetRotated, cv::Point(7, 8));
             // 0.5 and 0.25 are exact in binary floating point, so comparing with plain equality
             // is sound here and on the next line.
             EXPECT_EQ(r.thinLength, 0.5f);
             EXPECT_EQ(r.drillThickness, 0.25f);
             // The JSON pair is width first, matching the argument order of cv::Size.
             EXPECT_EQ(r.imageSize, cv::Size(4096, 3000));
             EXPECT_TRUE(r.boardCorner.valid);
             EXPECT_EQ(r.boardCorner.tablePoint, cv::Point2f(1.5f, 2.5f));
             // The outer parentheses are needed because the macro would otherwise split its
             // arguments at the commas inside the braces.
             EXPECT_EQ(r.boardCorner.tableToImage, (std::array<double, 6>{1, 2, 3, 4, 5, 6}));
             EXPECT_TRUE(r.refCorner.valid);
             EXPECT_EQ(r.refCorner.point, cv::Point(9, 10));
           }},
          {"tableToImage with five elements stores no coefficient", "/boardCorner/tableToImage",
           "[1, 2, 3, 4, 5]", false,
           [](const Stage3Result& r) {
             EXPECT_EQ(r.boardCorner.tablePoint, cv::Point2f(1.5f, 2.5f));
             // The six coefficients are stored together or not at all. Five good numbers leave all
             // six at -1, and in the next case a boolean at index 5 must leave even index 0
             // unchanged.
             EXPECT_EQ(r.boardCorner.tableToImage, (std::array<double, 6>{-1, -1, -1, -1, -1, -1}));
           }},
          {"tableToImage refuses a boolean", "/boardCorner/tableToImage/5", "true", false,
           [](const Stage3Result& r) { EXPECT_EQ(r.boardCorner.tableToImage[0], -1.0); }},
          {"boardCorner valid must be a boolean", "/boardCorner/valid", "1", false,
           [](const Stage3Result& r) {
             // imageSize comes before boardCorner and is already stored; tablePoint comes after
             // `valid` and is not reached.
             EXPECT_EQ(r.imageSize, cv::Size(4096, 3000));
             EXPECT_EQ(r.boardCorner.tablePoint, cv::Point2f(-1.0f, -1.0f));
           }},
          {"missing refCorner point", "/refCorner/point", nullptr, false,
           [](const Stage3Result& r) {
             // refCorner may end up half filled: `valid` is already true while the point still
             // holds its marker.
             EXPECT_TRUE(r.refCorner.valid);
             EXPECT_EQ(r.refCorner.point, cv::Point(-1, -1));
           }},
          {"imageSize as a number", "/imageSize", "4096", false,
           [](const Stage3Result& r) { EXPECT_EQ(r.drillThickness, 0.25f); }},
          {"boardCorner as an array", "/boardCorner", "[true]", false,
           [](const Stage3Result& r) { EXPECT_EQ(r.refCorner.point, cv::Point(-1, -1)); }},
      });
}

// The shared stage-two document with a second registration key whose online
// point starts with a boolean, which the point conversion takes as 1.
json stageTwoDocument() {
  // The "-" at the end of the patch path appends to the array, giving keys with ids 3 and 4. The
  // second entry lets a case fail at index 1 after index 0 has been read.
  return json::parse(pcbtest::kStage2Document).patch(json::parse(R"([{"op": "add",
      "path": "/regisistorResult/keys/-",
      "value": {"id": 4, "refPoint": [1, 2], "onlinePoint": [true, 3]}}])"));
}

// C1_GRAY_BIAS differs from both the document's C3_GRAY_BIAS and the default RED_GREEN, so a kept
// mode can be told from one that was read or reset.
Stage2Result staleStage2() {
  Stage2Result stale;
  stale.state = 9;
  stale.colorMode = ColorMode::C1_GRAY_BIAS;
  stale.histStats.conductorGL = -1;
  stale.condutorRGB = {-1, -1, -1};
  // One entry with id -1 separates two outcomes: it survives if the read stops before the
  // registration, and is gone once the keys have been read, even when that yields an empty list.
  stale.registration.keys = {RegistrationPair{-1, {}, {}}};
  return stale;
}

// The failure cases pin this order: etchSize, colorMode, colorWeight; then the binarization and
// panel levels before panelStats, and panelStats before condutorRGB and the registration.
TEST(StageResultsTest, StageTwoDocuments) {
  runCases<Stage2Result>(
      stageTwoDocument(), staleStage2(), pcb::readStage2Result,
      {
          {"valid document", "/state", "2", true,
           [](const Stage2Result& r) {
             EXPECT_EQ(r.state, 2);
             EXPECT_TRUE(r.etchSize.valid);
             EXPECT_EQ(r.etchSize.global, 1.5f);
             EXPECT_EQ(r.etchSize.local, 2.5f);
             EXPECT_EQ(r.colorMode, ColorMode::C3_GRAY_BIAS);
             EXPECT_EQ(r.colorWeight.blue, 0.125f);
             // The document has no spareWeight, so 1 is the untouched default; the same holds for
             // spareThresh1 and spareCount1 below.
             EXPECT_EQ(r.spareWeight, 1.0f);
             EXPECT_EQ(r.grayWeight.bias, -1.0f);
             EXPECT_EQ(r.binarizateThresh, 100.0f);
             EXPECT_EQ(r.binarization.absoluteHighThresh, 121.0);
             EXPECT_EQ(r.binarization.conductorGrayLevel, 151.0);
             EXPECT_EQ(r.binarization.spareThresh1, 20.0);
             EXPECT_EQ(r.binarization.spareCount1, 256);
             EXPECT_EQ(r.panelInfo.conductorThresh, 181.0);
             EXPECT_EQ(r.histStats.highLaminateUpperGL, 110);
             // 0.3 has no exact binary form, so this equality holds only while the value stays a
             // double from parsing to the field; passing through float would change it.
             EXPECT_EQ(r.histStats.lowLaminateAreaPCT, 0.3);
             // The three numbers keep their JSON order, with no channel swap.
             EXPECT_EQ(r.condutorRGB, cv::Vec3d(200, 150, 100));
             EXPECT_EQ(r.laminateRGB, cv::Vec3d(50, 60, 70));
             EXPECT_TRUE(r.registration.valid);
             // An ASSERT, because the lines below index both entries.
             ASSERT_EQ(r.registration.keys.size(), 2u);
             EXPECT_EQ(r.registration.keys[0].id, 3);
             EXPECT_EQ(r.registration.keys[0].onlinePoint, cv::Point2f(11.5f, 19.5f));
             EXPECT_EQ(r.registration.keys[0].refPoint, cv::Point2f(10.0f, 20.0f));
             EXPECT_EQ(r.registration.keys[1].onlinePoint, cv::Point2f(1.0f, 3.0f));
           }},
          {"unknown mode text keeps the mode", "/colorMode", "\"red_green\"", true,
           [](const Stage2Result& r) { EXPECT_EQ(r.colorMode, ColorMode::C1_GRAY_BIAS); }},
          {"mode as a number fails", "/colorMode", "1", false,
           [](const Stage2Result& r) {
             // A mode of the wrong type is an error, unlike unknown text, which just keeps the old
             // mode. colorWeight.red is still its default 1, not the document's 0.5, so nothing
             // after the mode was read.
             EXPECT_TRUE(r.etchSize.valid);
             EXPECT_EQ(r.colorWeight.red, 1.0f);
           }},
          {"empty keys", "/regisistorResult/keys", "[]", true,
           [](const Stage2Result& r) { EXPECT_TRUE(r.registration.keys.empty()); }},
          {"null keys", "/regisistorResult/keys", "null", true,
           [](const Stage2Result& r) { EXPECT_TRUE(r.registration.keys.empty()); }},
          {"keys as an object take its values", "/regisistorResult/keys",
           R"({"b": {"id": 2, "refPoint": [0, 0], "onlinePoint": [0, 0]},
           "a": {"id": 1, "refPoint": [0, 0], "onlinePoint": [0, 0]}})",
           true,
           [](const Stage2Result& r) {
             // nlohmann::json keeps object members sorted by key, so "a" with id 1 comes before
             // "b" with id 2 although the text lists "b" first.
             ASSERT_EQ(r.registration.keys.size(), 2u);
             EXPECT_EQ(r.registration.keys[0].id, 1);
             EXPECT_EQ(r.registration.keys[1].id, 2);
           }},
          {"entry without onlinePoint keeps the entries before it",
           "/regisistorResult/keys/1/onlinePoint", nullptr, false,
           [](const Stage2Result& r) {
             // The stale list also had one entry, so the size alone would not prove that entry 0
             // was read; the id does.
             ASSERT_EQ(r.registration.keys.size(), 1u);
             EXPECT_EQ(r.registration.keys[0].id, 3);
           }},
          {"entry that is not an object", "/regisistorResult/keys/1", "[4]", false,
           [](const Stage2Result& r) { EXPECT_EQ(r.registration.keys.size(), 1u); }},
          {"keys as a number", "/regisistorResult/keys", "4", false,
           [](const Stage2Result& r) { EXPECT_TRUE(r.registration.keys.empty()); }},
          {"short condutorRGB stores none", "/condutorRGB", "[1, 2]", false,
           [](const Stage2Result& r) {
             // Two of three components store none of them, while conductorGL shows that panelStats
             // had already been read.
             EXPECT_EQ(r.condutorRGB, cv::Vec3d(-1, -1, -1));
             EXPECT_EQ(r.histStats.conductorGL, 200);
           }},
          {"missing panelStats after the levels were stored", "/panelStats", nullptr, false,
           [](const Stage2Result& r) {
             EXPECT_EQ(r.colorMode, ColorMode::C3_GRAY_BIAS);
             EXPECT_EQ(r.binarization.laminateLowGrayLevel, 21.0);
             EXPECT_EQ(r.panelInfo.laminateThresh, 66.0);
             // The histogram levels and the registration both keep their markers, since the read
             // stops at the missing panelStats.
             EXPECT_EQ(r.histStats.conductorGL, -1);
             ASSERT_EQ(r.registration.keys.size(), 1u);
             EXPECT_EQ(r.registration.keys[0].id, -1);
           }},
          {"Binarization level refuses a boolean", "/Binarization/conductorGrayLevel", "true",
           false,
           [](const Stage2Result& r) { EXPECT_EQ(r.binarization.absoluteHighThresh, 121.0); }},
      });
}

// Several defaults sit one below the value in kStage2Document (80 against 81, 90 against 91, 65
// against 66), so a level that was never read cannot pass for one that was.
TEST(StageResultsTest, DefaultsOfStageTwo) {
  const Stage2Result result;
  EXPECT_EQ(result.colorMode, ColorMode::RED_GREEN);
  EXPECT_EQ(result.colorWeight.red, 1.0f);
  EXPECT_EQ(result.grayWeight.gray, 1.0f);
  EXPECT_EQ(result.binarization.absoluteLowThresh, 80.0);
  EXPECT_EQ(result.binarization.laminateHighGrayLevel, 90.0);
  EXPECT_EQ(result.binarization.spareCount4, 5);
  EXPECT_EQ(result.panelInfo.laminateThresh, 65.0);
  EXPECT_TRUE(result.conductorHist1D.empty());
  EXPECT_EQ(result.spareBlock2.word, 0u);
  EXPECT_TRUE(result.spareBlock2.values.empty());
  EXPECT_EQ(result.spareBlock2.number, 1);
}

}  // namespace
