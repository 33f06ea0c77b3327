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
// The windows are labelled in parallel on the default thread team. Every
// window is labelled even when one raises; afterwards the error of the
// lowest-numbered window that raised propagates, as from a loop in window
// order (which would have left the windows after it unlabelled).
//
// REQUIRES: `panelImage` is the 8-bit one-channel image `geometry` was
// converted with (background 0).
void labelLineComponents(const cv::Mat& panelImage, ReferenceGeometry* geometry);

// labelLineComponents of one window: for labelling each window right after
// it is converted. Reads only the image and writes only `window`.
void labelWindowLines(const cv::Mat& panelImage, WindowGeometry* window);

}  // namespace pcb
