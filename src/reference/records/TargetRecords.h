#pragma once

#include <array>
#include <cstdint>
#include <opencv2/core.hpp>
#include <vector>

// Alignment target records, handed to clients as read. The library does not
// interpret the words and 8-byte fields; clients do. Copies share the pixels
// of their matrices.

// One target of "registration_targets_x2.png" or "complement_targets_x2.png".
struct TargetRecord {
  std::array<std::uint32_t, 6> info{};
  std::array<std::uint8_t, 8> param1{};
  cv::Mat image1;
  std::array<std::uint8_t, 8> param2{};
  std::array<std::uint8_t, 8> param3{};
  cv::Mat image2;
};

struct TargetPatch {
  cv::Mat image;
  std::array<std::uint8_t, 8> param{};
  std::uint32_t tag = 0;
};

struct TargetMark {
  cv::Mat image;
  std::array<std::uint8_t, 8> param1{};
  std::array<std::uint8_t, 8> param2{};
  std::uint32_t tag = 0;
};

// The content of "ccd_targets.png".
struct CcdTargetSet {
  float scale = 1.0f;
  std::array<std::uint32_t, 2> offset{};  // two 32-bit values as read
  std::vector<TargetPatch> patches1;
  std::vector<TargetPatch> patches2;
  std::vector<TargetMark> marks1;
  std::vector<TargetMark> marks2;
  std::vector<TargetMark> marks3;
};
