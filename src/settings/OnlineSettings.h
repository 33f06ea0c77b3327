#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "../common/LoadStamp.h"
#include "../platform/LibraryExport.h"
#include "CriterionRecords.h"
#include "Param.h"

// The configuration of an inspection run, read from "PCBOnlineSettings.json".
// Members are named after their JSON keys; each section is a nested record
// named after its section key. Fields without a key are never filled by a file
// and keep their defaults. The record is filled in place and never reset, so a
// key removed from the file keeps the value of the earlier read.
struct OnlineSettings {
  Param<bool> DebugView{true, false};
  std::map<std::string, RankLevel> RankOptions{{"critical", 1}, {"default", 0}, {"cosmetic", -1}};

  struct OnlinePanelInfo {
    Param<double> laminateThresh;
    Param<double> conductorThresh;
  } OnlinePanelInfo;

  struct GlobalSettings {
    Param<std::int32_t> winBorder{true, 16};
    Param<std::int32_t> border{true, 32};
  } GlobalSettings;

  struct OnlineAlign {
    Param<Int32Pair> refOffset;
    Param<Int32Pair> initErrorSize{true, {1024, 1024}};
    Param<Int32Pair> sparePair;
    Param<float> highThresh{true, 0.7f};
    Param<float> lowThresh{true, 0.55f};
    Param<std::int32_t> lowThreshSize{true, 200};
  } OnlineAlign;

  struct Registration {
    Param<float> refScale{true, 2.0f};
    Param<std::int32_t> matchScale{true, 2};
    Param<double> uniqueThresh{true, 0.02};
    Param<double> mismatchThresh{true, 0.5};
    Param<Int32Pair> erodeKernel{true, {3, 3}};
    Param<double> offsetThresh;
  } Registration;

  struct Binarization {
    Param<double> relativeLowThresh{true, 40.0};
    Param<double> relativeHighThresh{true, 15.0};
    Param<double> absoluteLowThresh;
    Param<double> absoluteHighThresh;
    Param<double> laminateHighGrayLevel;
    Param<double> laminateLowGrayLevel;
    Param<double> histThresh{true, 50.0};
    Param<double> multiLowThresh{true, 20.0};
    Param<double> multiHighThresh{true, 30.0};
  } Binarization;

  struct ClearanceDetector {
    Param<bool> enable{true, true};
    Param<double> upper{true, 1.17};
    Param<double> lower{true, 0.82};
    Param<double> minSize{true, 0.01};
  } ClearanceDetector;

  struct DrillMatcher {
    Param<float> shapeMissThresh{true, 0.05f};
    Param<bool> drillFilterEnable{true, true};
    Param<float> laminateDrillFilterAbsolute{true, 0.15f};
    Param<float> laminateDrillFilterRatio{true, 0.2f};
    Param<float> conductorDrillFilterAbsolute{true, 0.05f};
    Param<float> conductorDrillFilterRatio{true, 0.2f};
  } DrillMatcher;

  struct DrillDetector {
    Param<float> minDrillRadius{true, 0.0f};
    Param<float> maxDrillRadius{true, 1.0f};
    Param<bool> missingEnable{true, true};
    Param<bool> radiusEnable{true, true};
    Param<float> radiusLower{true, 0.7f};
    Param<float> radiusUpper{true, 1.2f};
    Param<bool> nickProtEnable{true, true};
    Param<float> nickAbsolute{true, 0.05f};
    Param<float> protAbsolute{true, 0.05f};
    Param<float> nickRatio{true, 0.2f};
    Param<float> protRatio{true, 0.2f};
    Param<bool> shiftEnable{true, true};
    Param<float> shiftThresh{true, 0.2f};
    Param<bool> breakageEnable{true, true};
    Param<float> breakageThresh{true, 0.03f};
    Param<bool> ringThinEnable{true, true};
    Param<float> ringThinThresh{true, 0.05f};
    Param<bool> ringCutEnable{true, true};
    Param<bool> islandEnable{true, true};
    Param<float> islandSizeAbsolute{true, 0.08f};
    Param<float> islandSizeRatio{true, 0.3f};
    Param<bool> blockEnable{true, false};
    Param<float> blockAreaRatio{true, 0.2f};
  } DrillDetector;

  struct NonCircleDrillDetector {
    Param<bool> missingEnable{true, true};
    Param<bool> nickProtEnable{true, true};
    Param<float> nickAbsolute{true, 0.05f};
    Param<float> protAbsolute{true, 0.05f};
    Param<bool> blockEnable{true, false};
    Param<float> blockAreaRatio{true, 0.2f};
  } NonCircleDrillDetector;

  struct TopologyDetector {
    Param<bool> islandEnable{true, true};
    Param<bool> pinholeEnable{true, true};
    Param<bool> spareSwitch1{true, true};
    Param<bool> spareSwitch2{true, true};
    Param<std::int32_t> spareValue1;
    Param<std::int32_t> spareValue2;
    std::map<RankLevel, TopologyCriterion> criterions{{0, TopologyCriterion{}}};
  } TopologyDetector;

  struct LineDetector {
    Param<bool> nickEnable{true, true};
    Param<bool> protEnable{true, true};
    Param<bool> minSizeEnable{true, true};
    Param<bool> maxSizeEnable{true, true};  // read as a number: true when not 0
    std::map<RankLevel, LineCriterion> criterions{{0, LineCriterion{}}};
  } LineDetector;

  struct CirclePadDetector {
    Param<bool> nickEnable{true, true};
    Param<bool> protEnable{true, true};
    Param<bool> minSizeEnable{true, true};
    Param<bool> maxSizeEnable{true, true};  // read as a number: true when not 0
    std::map<RankLevel, CirclePadCriterion> criterions{{0, CirclePadCriterion{}}};
  } CirclePadDetector;

  struct RectangleDetector {
    Param<bool> nickEnable{true, true};
    Param<bool> protEnable{true, true};
    std::map<RankLevel, RectangleCriterion> criterions{{0, RectangleCriterion{}}};
  } RectangleDetector;

  struct PolygonDetector {
    Param<bool> highFreqNickEnable{true, true};
    Param<bool> highFreqProtEnable{true, true};
    Param<bool> lowFreqNickEnable{true, true};
    Param<bool> lowFreqProtEnable{true, true};
    Param<float> lowFreqWHRatio{true, 5.0f};
    std::map<RankLevel, PolygonCriterion> criterions{{0, PolygonCriterion{}}};
  } PolygonDetector;

  struct AnomalyColor {
    Param<bool> conductorEnable{true, false};
    Param<bool> laminateEnable{true, false};
    std::map<RankLevel, AnomalyColorCriterion> criterions{{0, AnomalyColorCriterion{}}};
  } AnomalyColor;

  struct POA {
    Param<float> searchSize;
    Param<float> lengthWeight;
  } POA;

  struct SpacingDetector {
    Param<bool> enable{true, true};
    std::map<RankLevel, SpacingCriterion> criterions{{0, SpacingCriterion{}}};
  } SpacingDetector;

  struct PostProcessing {
    struct UncriticalFilter {
      Param<float> polygonNick{true, 0.03f};
      Param<float> polygonProt{true, 0.03f};
      Param<float> criticalIsland{true, 0.07f};
      Param<float> cosmeticIsland{true, 0.07f};
      Param<float> criticalPinhole{true, 0.07f};
      Param<float> cosmeticPinhole{true, 0.07f};
      Param<bool> criticalIslandEnable{true, true};
      Param<bool> cosmeticIslandEnable{true, true};
      Param<bool> criticalPinholeEnable{true, true};
      Param<bool> cosmeticPinholeEnable{true, true};
    } UncriticalFilter;

    struct OxideFilter {
      Param<float> circleNick{true, 90.0f};
      Param<float> lineNick{true, 90.0f};
      Param<float> pinhole{true, 90.0f};
      Param<float> polygonNick{true, 90.0f};
    } OxideFilter;
  } PostProcessing;

  struct Summerize {
    Param<double> distance{true, 0.2};
    Param<std::int32_t> mode{true, 2};
  } Summerize;

  Param<std::string> Version;

  LoadStamp stamp;
};

namespace pcb {

// Reads the parsed "PCBOnlineSettings.json" over `settings` in place and
// returns true. A root that is not a JSON object throws the library's
// type_error and reads nothing. Only keys present in the document are read,
// in a fixed order; "RankOptions", when present, replaces the whole rank-name map before the
// criterion maps are read with it. A value of the wrong JSON type throws the
// library's type_error; everything read before it stays in the record.
PCBOFFLINEDATA_EXPORT bool readOnlineSettings(const nlohmann::json& document,
                                              OnlineSettings* settings);

}  // namespace pcb
