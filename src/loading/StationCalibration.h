#pragma once

#include <nlohmann/json.hpp>

#include "../common/LoadStamp.h"

// The camera calibration of the station, held as parsed JSON without
// interpretation. One stamp serves both files, so it always names the file
// loaded last and both files are read on every call.
struct StationCalibration {
  LoadStamp stamp;
  nlohmann::json stationConfig;  // "StationConfig.json"
  nlohmann::json ccdConfig;      // "ccd" N ".json"
};
