/*
 * Turns the panel tree into one mask per drawn region name, plus the transforms that place it.
 * Building and measuring share walkNodes and mappedBox, but each has its own copy of the name and
 * type tests, so those must change together. The first node met with a name fixes the template's
 * box and mask, its box being mapped back through its own transform into the region frame. Later
 * nodes of that name only add a placement.
 */
#include "geometry/RegionTemplates.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/LogFile.h"
#include "geometry/PixelRounding.h"
#include "scribbet/Scribbet.h"

namespace pcb {

namespace {

constexpr std::int32_t kDrawnRegionType = 2;

// Visits the panel tree depth first, children before their parent's later
// siblings, each node with its name: top-level nodes without a name of their
// own are named after their key.
template <class Visit>
void walkNodes(const PanelHierarchy& hierarchy, const Visit& visit) {
  struct Entry {
    const HierarchyNode* node;
    const std::string* name;
  };
  // Siblings leave the stack last in, first out: of top-level nodes A, B, C, node C and its whole
  // subtree come first. This order decides which node of a repeated name supplies the mask.
  // Entries point into `hierarchy`, which must not change during the walk.
  std::vector<Entry> stack;
  for (const auto& [key, nodes] : hierarchy.nodes) {
    for (const HierarchyNode& node : nodes) {
      stack.push_back({&node, node.name.empty() ? &key : &node.name});
    }
  }
  while (!stack.empty()) {
    // Copied before the pop, because pushing the children reuses or moves this slot.
    const Entry entry = stack.back();
    stack.pop_back();
    for (const auto& children : entry.node->children) {
      for (const HierarchyNode& child : children.second) stack.push_back({&child, &child.name});
    }
    visit(*entry.node, *entry.name);
  }
}

bool isAffineTransform(const cv::Mat& transform) {
  return transform.rows == 2 && transform.cols == 3 && transform.channels() == 1;
}

// The inverse of [transform; 0 0 1], first two rows. The image library's
// small-matrix inverse works by cofactors and gives zeros when singular.
cv::Matx23d inverseOf(const cv::Mat& transform) {
  CV_Assert(isAffineTransform(transform));
  cv::Mat m;
  transform.convertTo(m, CV_64F);
  const cv::Matx33d full(m.at<double>(0, 0), m.at<double>(0, 1), m.at<double>(0, 2),
                         m.at<double>(1, 0), m.at<double>(1, 1), m.at<double>(1, 2), 0.0, 0.0, 1.0);
  cv::Matx33d inverse;
  cv::invert(full, inverse, cv::DECOMP_LU);
  return cv::Matx23d(inverse(0, 0), inverse(0, 1), inverse(0, 2), inverse(1, 0), inverse(1, 1),
                     inverse(1, 2));
}

cv::Point2f apply(const cv::Matx23d& m, float x, float y) {
  return {static_cast<float>(m(0, 0) * x + m(0, 1) * y + m(0, 2)),
          static_cast<float>(m(1, 0) * x + m(1, 1) * y + m(1, 2))};
}

// The pixel rectangle of the node's box mapped back into the region frame;
// 64-bit so that the width of far-apart corners cannot overflow.
struct PixelBox {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;
};

// Maps two opposite corners; min and max put them back in order after a flip or quarter turn. For
// box (10, 20, 30, 40) and a pure shift by (5, 5) they become (35, 55) and (5, 15), giving x 5, y
// 15, width 30, height 40. A singular transform sends both to (0, 0), so the box has no area.
PixelBox mappedBox(const cv::Rect2f& box, const cv::Mat& transform) {
  const cv::Matx23d inverse = inverseOf(transform);
  const cv::Point2f p1 = apply(inverse, box.x + box.width, box.y + box.height);
  const cv::Point2f p2 = apply(inverse, box.x, box.y);
  const float left = std::min(p1.x, p2.x);
  const float top = std::min(p1.y, p2.y);
  // Adding the width back in float may round differently from taking the larger corner directly,
  // which can move the rounded edge by a pixel.
  const float right = left + (std::max(p1.x, p2.x) - left);
  const float bottom = top + (std::max(p1.y, p2.y) - top);
  const std::int64_t l = roundHalfToEven(left);
  const std::int64_t t = roundHalfToEven(top);
  const std::int64_t r = roundHalfToEven(right);
  const std::int64_t b = roundHalfToEven(bottom);
  PixelBox out;
  out.x = std::min(l, r);
  out.y = std::min(t, b);
  out.width = std::max(l, r) - out.x;
  out.height = std::max(t, b) - out.y;
  return out;
}

// Draws the regions named `name` by key or by text; false when the mapped
// box has no area.
bool drawTemplate(const PanelHierarchy& hierarchy, const HierarchyNode& node,
                  const std::string& name, RegionTemplate* target) {
  const PixelBox box = mappedBox(node.box, node.transform);
  if (box.width <= 0 || box.height <= 0) return false;
  // Mat sizes are int, so a larger box raises here before the casts below could cut it short.
  CV_Assert(box.width <= INT_MAX && box.height <= INT_MAX);
  const cv::Point origin(static_cast<int>(box.x), static_cast<int>(box.y));
  target->origin = origin;
  target->mask = cv::Mat::zeros(static_cast<int>(box.height), static_cast<int>(box.width), CV_8UC1);
  for (const auto& [key, info] : hierarchy.basicInfos) {
    if (!drawnInto(key, info, name)) continue;
    // The offset moves region-frame points into the mask: with origin (5, 15), point (7, 18) lands
    // on pixel (2, 3). Regions sharing the name are drawn one over another, so their areas unite.
    cv::drawContours(target->mask, info.contours, -1, cv::Scalar(255), cv::FILLED, cv::LINE_8,
                     cv::noArray(), INT_MAX, -origin);
  }
  return true;
}

RegionTemplate* findTemplate(ScratchVector<RegionTemplate>* templates, const std::string& name) {
  for (RegionTemplate& candidate : *templates) {
    if (candidate.name == name) return &candidate;
  }
  return nullptr;
}

void visit(const PanelHierarchy& hierarchy, const HierarchyNode& node, const std::string& name,
           ScratchVector<RegionTemplate>* out) {
  const auto info = hierarchy.basicInfos.find(name);
  if (info == hierarchy.basicInfos.end()) {
    Scribbet::put(kLogFile, "convert", "warning: basicInfos not contain " + name);
    return;
  }
  if (info->second.value != kDrawnRegionType) return;
  const Placement placement{node.kind, node.transform};
  if (RegionTemplate* existing = findTemplate(out, name)) {
    existing->placements.push_back(placement);
    return;
  }
  // Appended before drawing, so a transform that raises leaves this entry last in the list, named
  // but with an empty mask.
  out->emplace_back();
  out->back().name = name;
  // A box without area keeps the template, unplaced and without mask.
  if (drawTemplate(hierarchy, node, name, &out->back())) {
    out->back().placements.push_back(placement);
  }
}

}  // namespace

bool drawnInto(const std::string& key, const BasicInfo& info, const std::string& name) {
  return key == name || info.text == name;
}

void buildRegionTemplates(const PanelHierarchy& hierarchy, ScratchVector<RegionTemplate>* out) {
  out->clear();
  walkNodes(hierarchy, [&](const HierarchyNode& node, const std::string& name) {
    visit(hierarchy, node, name, out);
  });
}

RegionTemplateSize measureRegionTemplates(const PanelHierarchy& hierarchy) {
  RegionTemplateSize size;
  std::set<std::string> drawn;
  walkNodes(hierarchy, [&](const HierarchyNode& node, const std::string& name) {
    const auto info = hierarchy.basicInfos.find(name);
    if (info == hierarchy.basicInfos.end() || info->second.value != kDrawnRegionType) return;
    // Counted before the box is known: three nodes of one name whose first box has no area count
    // as 3 here, while visit stores 2.
    ++size.placements;
    if (!drawn.insert(name).second) return;
    ++size.templates;
    // The conversion raises for such a transform before drawing anything.
    if (!isAffineTransform(node.transform)) return;
    const PixelBox box = mappedBox(node.box, node.transform);
    if (box.width <= 0 || box.height <= 0) return;
    const TemplateBox mask{name, static_cast<double>(box.x), static_cast<double>(box.y),
                           static_cast<double>(box.width), static_cast<double>(box.height)};
    // The product is taken in double, so boxes too large for drawTemplate are still measured.
    size.maskPixels += mask.width * mask.height;
    size.boxes.push_back(mask);
    if (mask.width * mask.height > size.largest.width * size.largest.height) size.largest = mask;
  });
  return size;
}

}  // namespace pcb
