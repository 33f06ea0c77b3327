#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

// Records of "reference_panel_hierarchy.png". Maps are ordered by byte-wise
// key comparison; copies of a node share its transform's matrix data.

// One named region of the hierarchy's region table.
struct BasicInfo {
  std::string text;
  std::int32_t value = 0;  // region type
  std::vector<std::vector<cv::Point>> contours;
};

// One node of the panel tree.
struct HierarchyNode {
  std::uint32_t kind = 0;  // stored as read
  std::string name;
  cv::Rect2f box;     // x, y, width, height
  cv::Mat transform;  // the node's 2x3 affine transform
  std::map<std::string, std::vector<HierarchyNode>> children;
};

struct PanelHierarchy {
  std::array<std::uint8_t, 16> headBlock{};  // stored as read
  std::map<std::string, BasicInfo> basicInfos;
  std::map<std::string, std::vector<HierarchyNode>> nodes;
};
