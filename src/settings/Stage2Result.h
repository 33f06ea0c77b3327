#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <opencv2/core/mat.hpp>
#include <opencv2/core/matx.hpp>
#include <opencv2/core/types.hpp>
#include <vector>

#include "../common/LoadStamp.h"
#include "../platform/LibraryExport.h"
#include "SpareStageBlock.h"

// The colour mode learnt by stage two, named in the file by its text.
enum class ColorMode : std::int32_t {
  RED_GREEN = 0,
  C3_GRAY_BIAS = 1,
  C1_GRAY_BIAS = 2,
};

// "panelStats": "histStats" of the stage two result.
struct HistStats {
  std::int32_t conductorGL = 0;
  double conductorAreaPCT = 0.0;
  std::int32_t lowLaminateGL = 0;
  double lowLaminateAreaPCT = 0.0;
  std::int32_t lowLaminateLowerGL = 0;
  std::int32_t highLaminateGL = 0;
  double highLaminateAreaPCT = 0.0;
  std::int32_t highLaminateUpperGL = 0;
};

// One point pair found between the online image and the reference.
struct RegistrationPair {
  std::int32_t id = 0;
  cv::Point2f onlinePoint;
  cv::Point2f refPoint;
};

// Result of learn stage two (colour and grey-level model) for one camera, read
// from "Stage2/ccd<N>.json"; the two histogram images beside it are read by
// the stage loader. Every key is required; fields are plain values. Copies
// share the pixels of the two images.
struct Stage2Result {
  LoadStamp stamp;
  SpareStageBlock spareBlock1;
  SpareStageBlock spareBlock2;
  std::int32_t state = 0;  // 0 after a failed read

  struct EtchSize {
    bool valid = false;
    float global = 0.0f;
    float local = 0.0f;
  } etchSize;

  std::int32_t spareValue = 0;
  ColorMode colorMode = ColorMode::RED_GREEN;

  struct ColorWeight {
    float red = 1.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float bias = 0.0f;
  } colorWeight;

  float spareWeight = 1.0f;

  struct GrayWeight {
    float gray = 1.0f;
    float bias = 0.0f;
  } grayWeight;

  float binarizateThresh = 0.0f;

  struct Binarization {
    double spareThresh1 = 20.0;
    double spareThresh2 = 15.0;
    double absoluteLowThresh = 80.0;
    double absoluteHighThresh = 120.0;
    double laminateLowGrayLevel = 25.0;
    double laminateHighGrayLevel = 90.0;
    double conductorGrayLevel = 150.0;
    double spareThresh3 = 50.0;
    std::int32_t spareCount1 = 256;
    std::int32_t spareCount2 = 16;
    std::int32_t spareCount3 = 5;
    std::int32_t spareCount4 = 5;
  } binarization;

  struct PanelInfo {
    double laminateThresh = 65.0;
    double conductorThresh = 180.0;
  } panelInfo;

  cv::Mat conductorHist1D;  // "ccd<N>_conductorHist1D.png", empty when missing
  cv::Mat laminateHist1D;   // "ccd<N>_laminateHist1D.png", empty when missing
  HistStats histStats;
  cv::Vec3d condutorRGB;
  cv::Vec3d laminateRGB;

  struct Registration {
    bool valid = false;
    std::vector<RegistrationPair> keys;
  } registration;
};

namespace pcb {

// Reads the stage two keys in a fixed order, storing each as it is read (the
// three values of "condutorRGB" and of "laminateRGB" together). An unknown
// "colorMode" text leaves the mode unchanged. False, with `state` 0, at the
// first missing key, wrong JSON type, short array or "keys" entry that is not
// an object; the registration pairs appended before it stay. Never throws a
// JSON error. The histogram images are not touched.
PCBOFFLINEDATA_EXPORT bool readStage2Result(const nlohmann::json& document, Stage2Result* result);

}  // namespace pcb
