#pragma once

#include <nlohmann/json.hpp>
#include <opencv2/core/types.hpp>
#include <string>

namespace pcb {

// The JSON documents of the sample data set, each one the library's readers
// accept. Per-camera documents vary a little with the camera index so that a
// load for one camera is told from a load for another.
nlohmann::json sampleStationConfig(int cameras);
nlohmann::json sampleCcdConfig(int camera);
nlohmann::json sampleDefectTypes();
nlohmann::json sampleOnlineSettings();
nlohmann::json sampleLearnSettings();
nlohmann::json sampleStage1Result(int camera, cv::Size panelSize);
nlohmann::json sampleStage2Result(int camera);
nlohmann::json sampleStage3Result(int camera, cv::Size panelSize);

}  // namespace pcb
