#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../common/LoadStamp.h"
#include "../platform/LibraryExport.h"
#include "Param.h"

// The parameters of learn stage one, read from "PCBLearnSettings.json". Every
// field starts unset. Members are named after their JSON keys; each section is
// a nested record named after its section key. The sections share names with
// the online settings but are types of their own. Filled in place, never
// reset between reads.
struct LearnSettings {
  struct OnlinePanelInfo {
    Param<double> laminateThresh;
    Param<double> conductorThresh;
  } OnlinePanelInfo;

  struct GlobalSettings {
    Param<std::int32_t> winBorder;
    Param<std::int32_t> border;
  } GlobalSettings;

  struct Etch {
    Param<float> thinLength;
  } Etch;

  struct OnlineAlign {
    Param<Int32Pair> preOffset;
    Param<Int32Pair> matchWindowSize;
    Param<Int32Pair> sparePair;
    Param<float> highThresh;
    Param<float> lowThresh;
    Param<std::int32_t> lowThreshSize;
  } OnlineAlign;

  struct Registration {
    Param<float> refScale;
    Param<std::int32_t> matchScale;
    Param<double> uniqueThresh;
    Param<double> mismatchThresh;
    Param<Int32Pair> erodeKernel;
    Param<double> offsetThresh;
  } Registration;

  struct Binarization {
    Param<double> relativeLowThresh;
    Param<double> relativeHighThresh;
    Param<double> absoluteLowThresh;
    Param<double> absoluteHighThresh;
    Param<double> laminateHighGrayLevel;
    Param<double> laminateLowGrayLevel;
    Param<double> histThresh;
  } Binarization;

  struct POA {
    Param<float> searchSize;
    Param<float> lengthWeight;
  } POA;

  struct Stretching {
    struct GrayWeight {
      Param<float> gray;
      Param<float> bias;
    };
    struct ColorWeight {
      Param<float> red;
      Param<float> green;
      Param<float> blue;
      Param<float> bias;
    };

    Param<std::string> mode;
    Param<std::vector<std::string>> modeOptions;
    GrayWeight initGrayWeight;
    ColorWeight initColorWeight;
    ColorWeight defaultColorWeight;
    Param<float> greenMin;
    Param<float> greenMax;
    Param<float> conductGLMin;
    Param<float> conductGLMax;
  } Stretching;

  struct ColorWidth {
    Param<float> red;
    Param<float> green;
    Param<float> blue;
  } ColorWidth;

  Param<float> DrillThickness;  // directly under the root, not a section

  LoadStamp stamp;
};

namespace pcb {

// Reads the parsed "PCBLearnSettings.json" over `settings` in place and
// returns true. A root that is not a JSON object throws the library's
// type_error and reads nothing. Only keys present in the document are read,
// in a fixed order. A value of the wrong JSON type throws the library's
// type_error; everything read before it stays in the record.
PCBOFFLINEDATA_EXPORT bool readLearnSettings(const nlohmann::json& document,
                                             LearnSettings* settings);

}  // namespace pcb
