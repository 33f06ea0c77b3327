#pragma once

#include <functional>
#include <opencv2/core.hpp>
#include <vector>

#include "loading/ReferenceSet.h"

namespace pcb::tool {

// Which part of the panel to draw and how large.
struct RenderOptions {
  cv::Rect crop;        // panel pixels; empty draws the whole panel
  int zoom = 1;         // output pixels per panel pixel, 1 to 16
  bool legend = true;   // a strip beside the panel with the key of the colours and a scale bar
  bool labels = false;  // each window's id at its box
};

// The width of the legend strip beside the panel.
inline constexpr int kLegendStripWidth = 300;

// The size of the picture renderReferenceSet draws for a crop of `crop`
// panel pixels: the crop times the zoom, and the legend strip beside it.
cv::Size pictureSize(cv::Size crop, const RenderOptions& options);

// A colour picture of a loaded reference set over its binarised panel image:
// copper and laminate in muted tones, marked areas of the value image tinted,
// region mask outlines, region template outlines at every placement, window
// boxes, window contour lines coloured by their component label (red when
// the line lies on no copper), control points, drill circles and slot
// outlines with their rings, and step points; with `legend`, a strip to the
// right of the panel holds the key and a scale bar, so nothing covers the
// data. Component labels take colours that no other item of the key uses.
// The picture has pictureSize() of the crop (the whole panel by default).
// REQUIRES: the set's panel image is loaded; the crop lies inside it.
cv::Mat renderReferenceSet(const ReferenceSet& set, const RenderOptions& options);

// The crop of the panel image in two tones, copper and laminate, times the
// zoom; with `tintMarks` the marked areas of the value image are tinted.
// REQUIRES: the crop lies inside the loaded panel image.
cv::Mat panelBackground(const ReferenceSet& set, const cv::Rect& crop, int zoom, bool tintMarks);

// The outlines of the non-zero areas of an 8-bit mask in mask pixels, each
// closed by repeating its first point.
std::vector<std::vector<cv::Point2f>> maskOutlines(const cv::Mat& mask);

// Hands `use` each region template's outline at each of its placements, in
// panel pixels: the picture and the viewer's data show the same outlines.
// Placements whose matrix is not 2 x 3 are passed over.
void forEachPlacedTemplateOutline(const ReferenceGeometry& geometry,
                                  const std::function<void(const std::vector<cv::Point2f>&)>& use);

}  // namespace pcb::tool
