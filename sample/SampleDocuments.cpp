/*
 * Builds the JSON documents of the sample data set in memory; writeSampleDataSet puts them on
 * disk. The functions share no state and do not call each other. Flat documents are written as
 * nested brace lists, larger ones are parsed from raw string literals. Where a function takes a
 * camera number, it shifts some values by it, so that the documents of two cameras differ.
 */
#include "SampleDocuments.h"

#include "common/PathText.h"

namespace pcb {

using json = nlohmann::json;

json sampleStationConfig(int cameras) {
  // Starting from an explicit array keeps the value `[]` rather than null when the loop adds
  // nothing. The count and the list both derive from `cameras`, so they agree.
  json cameraList = json::array();
  for (int i = 0; i < cameras; ++i) cameraList.push_back(ccdName(i));
  return {{"station", "AOI-Line-3"},
          {"model", "sample"},
          {"cameraCount", cameras},
          {"cameras", cameraList},
          {"pixelSizeUm", 12.7},
          {"conveyorSpeedMmPerS", 120.0},
          {"lighting", {{"coaxial", 180}, {"ring", 96}}}};
}

json sampleCcdConfig(int camera) {
  // A brace list becomes an object when each element is a pair that starts with a string,
  // otherwise an array: the outer list is an object, `{8192, 6000}` an array. Camera 2 gets the
  // offset 241.0, the rotation 0.04 and the exposure 260.
  return {{"camera", camera},
          {"serial", "CCD-7000-" + std::to_string(camera)},
          {"resolution", {8192, 6000}},
          {"pixelSizeUm", 12.7},
          {"offsetMm", {120.5 * camera, 0.0}},
          {"rotationDeg", 0.02 * camera},
          {"exposureUs", 240 + 10 * camera}};
}

json sampleDefectTypes() {
  json types = json::array();
  const char* const names[] = {"open",   "short",   "nick",          "protrusion", "pinhole",
                               "island", "spacing", "missing drill", "drill shift"};
  // Ids follow the order of `names`, from 1 to 9, and the first two are ranked critical. Inserting
  // a name before "nick" therefore changes both the later ids and which types are critical.
  int id = 1;
  for (const char* name : names) {
    types.push_back({{"id", id}, {"name", name}, {"rank", id <= 2 ? "critical" : "default"}});
    ++id;
  }
  return {{"types", types}};
}

json sampleOnlineSettings() {
  // The literal is parsed on each call, so a syntax error in it compiles and shows only at run
  // time, as a parse exception. The keys of "RankOptions" include both ranks that
  // sampleDefectTypes assigns.
  return json::parse(R"({
    "Version": "V2.19.10",
    "DebugView": false,
    "RankOptions": {"critical": 1, "default": 0, "cosmetic": -1},
    "GlobalSettings": {"winBorder": 12, "border": 24},
    "OnlinePanelInfo": {"laminateThresh": 66, "conductorThresh": 181},
    "OnlineAlign": {"initErrorSize": [1024, 1024], "highThresh": 0.72, "lowThresh": 0.55,
                    "lowThreshSize": 200},
    "Registration": {"refScale": 2, "matchScale": 2, "erodeKernel": [3, 3]},
    "Binarization": {"relativeLowThresh": 40, "relativeHighThresh": 15, "histThresh": 50},
    "DrillDetector": {"minDrillRadius": 0.1, "maxDrillRadius": 1.2},
    "LineDetector": {"nickEnable": true, "protEnable": true,
                     "criterions": {"default": {"minSizeAbsolute": 0.08},
                                    "critical": {"minSizeAbsolute": 0.05}}},
    "Summerize": {"mode": 1}
  })");
}

json sampleLearnSettings() {
  // Several sections share their names with sampleOnlineSettings but hold their own values:
  // "lowThreshSize" is 9 here and 200 there, so the two literals cannot be merged.
  return json::parse(R"({
    "OnlinePanelInfo": {"laminateThresh": 60, "conductorThresh": 180},
    "GlobalSettings": {"winBorder": 12, "border": 24},
    "Etch": {"thinLength": 2},
    "OnlineAlign": {"preOffset": [0, 0], "matchWindowSize": [64, 48], "lowThreshSize": 9},
    "Registration": {"refScale": 2, "matchScale": 2, "erodeKernel": [5, 5]},
    "Binarization": {"relativeLowThresh": 40, "histThresh": 44},
    "POA": {"searchSize": 16, "lengthWeight": 0.5},
    "Stretching": {"mode": "RGB", "modeOptions": ["RGB", "GRAY"],
                   "initGrayWeight": {"gray": 0.5, "bias": 1}}
  })");
}

json sampleStage1Result(int camera, cv::Size panelSize) {
  // The center is an integer division: a panel 7808 pixels wide gives 3904, and an odd width
  // rounds down. Only the first "matchOnline" number follows the camera, 2.5 for camera 1.
  return {{"state", 3},
          {"matchOnline", {1.5 + camera, 2.5}},
          {"matchRef", {3, 4}},
          {"cameraCenter", panelSize.width / 2}};
}

json sampleStage2Result(int camera) {
  // The gray levels 190 and 60 in "histStats" equal the peaks of the histogram images that
  // writeCameraFiles stores for camera 0.
  json document = json::parse(R"({"state": 2,
    "etchSize": {"valid": true, "global": 1.5, "local": 2.5},
    "colorMode": "C3_GRAY_BIAS",
    "colorWeight": {"red": 0.5, "green": 0.25, "blue": 0.125, "bias": 4},
    "grayWeight": {"gray": 2, "bias": -1}, "binarizateThresh": 128,
    "Binarization": {"laminateLowGrayLevel": 21, "absoluteLowThresh": 81,
                     "laminateHighGrayLevel": 91, "absoluteHighThresh": 121,
                     "conductorGrayLevel": 151},
    "OnlinePanelInfo": {"laminateThresh": 66, "conductorThresh": 181},
    "panelStats": {"histStats": {"conductorGL": 190, "conductorAreaPCT": 0.3,
        "lowLaminateGL": 60, "lowLaminateAreaPCT": 0.6, "lowLaminateLowerGL": 40,
        "highLaminateGL": 90, "highLaminateAreaPCT": 0.1, "highLaminateUpperGL": 110}},
    "condutorRGB": [200, 150, 100], "laminateRGB": [50, 60, 70],
    "regisistorResult": {"valid": true, "keys": [
        {"id": 0, "refPoint": [24, 24], "onlinePoint": [25.5, 23.5]},
        {"id": 1, "refPoint": [1992, 24], "onlinePoint": [1993, 24.5]}]}})");
  // Replaces the 128 parsed from the literal, so camera 1 gets 129. This is the only value here
  // that depends on the camera.
  document["binarizateThresh"] = 128 + camera;
  return document;
}

json sampleStage3Result(int camera, cv::Size panelSize) {
  // "imageSize" lists the width before the height and comes from the actual panel, while
  // "refCorner" is fixed for every scale. The camera shifts only the first number of "refOffset":
  // camera 2 gets [7, 6].
  return {{"state", 1},
          {"refOffset", {5 + camera, 6}},
          {"refOffsetRotated", {7, 8}},
          {"thinLength", 0.5},
          {"drillThickness", 0.25},
          {"imageSize", {panelSize.width, panelSize.height}},
          {"boardCorner",
           {{"valid", true}, {"tablePoint", {1.5, 2.5}}, {"tableToImage", {1, 0, 0, 0, 1, 0}}}},
          {"refCorner", {{"valid", true}, {"point", {48, 48}}}}};
}

}  // namespace pcb
