#pragma once

#include <opencv2/core/mat.hpp>

#include "geometry/ReferenceGeometry.h"

namespace pcb {

// For every window of `geometry`, in order: sets the width of each feature
// with four corners, and labels every line with the panel-image component
// (8-connected, grown by one pixel, numbered within the window's region and
// saturated at 255) under most of its points; 0 when no point is on one.
// A window whose rounded region is empty or leaves the panel image gives all
// its lines the label 0.
//
// REQUIRES: `panelImage` is the 8-bit one-channel image `geometry` was
// converted with (background 0). Runs on the calling thread.
void labelLineComponents(const cv::Mat& panelImage, ReferenceGeometry* geometry);

}  // namespace pcb
