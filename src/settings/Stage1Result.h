#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <opencv2/core/types.hpp>

#include "../common/LoadStamp.h"
#include "../platform/LibraryExport.h"
#include "SpareStageBlock.h"

// Result of learn stage one (image matching) for one camera, read from
// "Stage1/ccd<N>.json". Every key is required; fields are plain values.
struct Stage1Result {
  LoadStamp stamp;
  SpareStageBlock spareBlock1;
  SpareStageBlock spareBlock2;
  std::int32_t state = 0;  // 0 after a failed read
  std::int32_t spareValue = 0;
  std::int32_t cameraCenter = 0;
  std::int64_t spareWord1 = 0;
  std::int64_t spareWord2 = 0;
  cv::Point2f matchRef;
  cv::Point2f matchOnline;
};

namespace pcb {

// Reads "state", "matchOnline" [0, 1], "matchRef" [0, 1], "cameraCenter" in
// that order, storing each as it is read. False, with `state` 0, at the first
// missing key, wrong JSON type or short array; never throws a JSON error.
PCBOFFLINEDATA_EXPORT bool readStage1Result(const nlohmann::json& document, Stage1Result* result);

}  // namespace pcb
