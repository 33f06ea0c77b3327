#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <opencv2/core/types.hpp>

#include "../common/LoadStamp.h"
#include "../platform/LibraryExport.h"
#include "SpareStageBlock.h"

// Result of learn stage three (registration) for one camera, read from
// "Stage3/ccd<N>.json". Every key is required; fields are plain values.
struct Stage3Result {
  LoadStamp stamp;
  SpareStageBlock spareBlock1;
  SpareStageBlock spareBlock2;
  std::int32_t state = 0;  // 0 after a failed read
  cv::Point refOffset;
  cv::Point refOffsetRotated;
  float thinLength = 0.0f;
  float drillThickness = 0.0f;
  cv::Size imageSize;

  struct BoardCorner {
    bool valid = false;
    cv::Point2f tablePoint;
    std::array<double, 6> tableToImage{};  // table-to-image mapping, coefficient k = element k
  } boardCorner;

  struct RefCorner {
    bool valid = false;
    cv::Point point;
  } refCorner;
};

namespace pcb {

// Reads "state", "refOffset", "refOffsetRotated", "thinLength",
// "drillThickness", "imageSize", "boardCorner" ("valid", "tablePoint",
// "tableToImage", whose six coefficients are stored together) and "refCorner"
// ("valid", "point") in that order, storing each as it is read. False, with
// `state` 0, at the first missing key, wrong JSON type or short array; never
// throws a JSON error.
PCBOFFLINEDATA_EXPORT bool readStage3Result(const nlohmann::json& document, Stage3Result* result);

}  // namespace pcb
