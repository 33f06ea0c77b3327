#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <vector>

// Records of "classified_drills.png".

// A circular drill: centre and radius in reference units.
struct ClassifiedDrill {
  float x = 0.0f;
  float y = 0.0f;
  float radius = 0.0f;
  std::vector<std::vector<cv::Point2f>> contours1;
  std::uint32_t id = 0;
  std::uint32_t attr = 0;  // stored as read
  bool flag = false;
  std::uint32_t attr2 = 0;  // stored as read
  std::vector<std::vector<cv::Point2f>> contours2;
};

struct DrillCircle {
  float x = 0.0f;
  float y = 0.0f;
  float radius = 0.0f;
  std::vector<std::vector<cv::Point2f>> contours;
};

struct DrillShape {
  std::vector<cv::Point2f> points;
  std::vector<std::vector<cv::Point2f>> contours;
};

struct DrillClass {
  std::int32_t id = 0;
  std::int32_t attr = 0;  // stored as read
  std::vector<cv::Point2f> outline;
  std::vector<std::vector<cv::Point2f>> contours1;
  std::vector<std::vector<cv::Point2f>> contours2;
  std::vector<DrillCircle> circles;
  std::vector<DrillShape> shapes;
};
