#pragma once

#include <array>
#include <cstdint>
#include <opencv2/core.hpp>

#include "../../common/ScratchArena.h"

// Records of "reference_window_0.png" to "reference_window_5.png". Every list
// inside a window allocates from the scratch arena.

// A three-point item of a window part: the geometry uses its first three points.
struct PartItem {
  std::uint32_t value = 0;
  ScratchVector<cv::Point2f> points;
};

struct WindowPart {
  std::uint8_t partFlag = 0;
  ScratchVector<cv::Point2f>
      controlPoints;  // a closing point equal to the first is dropped by the loader
  ScratchVector<cv::Point2f> contour;
  ScratchVector<cv::Point2f> auxPoints;  // stored as read
  ScratchVector<PartItem> items;
};

// A window feature in memory order. The stream carries `boundary` last and
// never carries `sparePolygons`.
struct WindowFeature {
  std::array<std::uint32_t, 3> header{0, 0, 4};
  ScratchVector<cv::Point2f> boundary;
  cv::Point2f center;
  float size = 0.0f;
  ScratchVector<ScratchVector<cv::Point2f>> polygons;
  ScratchVector<std::uint32_t> wordsA;
  ScratchVector<std::uint32_t> wordsB;
  ScratchVector<ScratchVector<cv::Point2f>> sparePolygons;  // always empty after decoding
  ScratchVector<cv::Point2f> corners;
  float width = 0.0f;
  std::uint32_t code = 0;
  std::array<std::uint8_t, 8> pair{};  // stored as read
  ScratchVector<ScratchVector<cv::Point2f>> polygonsB;
  std::array<std::uint8_t, 16> block{};  // stored as read
  ScratchVector<ScratchVector<cv::Point2f>> polygonsC;
  ScratchVector<std::uint32_t> wordsC;
  ScratchVector<cv::Point2f> trail;
};

struct ReferenceWindow {
  std::uint32_t id = 0;  // shown as a signed integer in diagnostics
  std::uint32_t second = 0;
  cv::Rect2f roi;  // x, y, width, height in reference units
  ScratchVector<WindowPart> parts;
  ScratchVector<WindowFeature> features;
};
