#pragma once

#include <array>
#include <cstdint>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

// Records of "reference_panel_info.png" and "reference_step_info.png". Plain
// values; copies of `placements` share matrix data with the original.

// One polyline of a marked polyline group.
struct MarkedPolyline {
  std::uint32_t mark = 0;  // 32-bit word as stored; the geometry reads it signed
  std::vector<cv::Point2f> points;
};

// One step point: 28 bytes on the wire and in memory, copied as one block.
struct StepPoint {
  std::int32_t kind = 0;
  float x = 0.0f;
  float y = 0.0f;
  std::array<float, 4> extra{};
};

// One step of the step-and-repeat layout. The stored geometry stands for
// placement 0; placements 1 and up map it to the step's further positions.
struct StepRecord {
  std::string name;
  std::vector<std::uint32_t> codes;
  std::vector<StepPoint> points;
  std::vector<std::vector<cv::Point2f>> polygons;
  std::vector<cv::Mat> placements;                    // 2x2 or 2x3, one channel, float or double
  std::vector<std::array<std::uint8_t, 16>> extents;  // stored as read
  std::vector<std::vector<std::vector<cv::Point2f>>> regionGroups;
};
