#pragma once

#include <opencv2/core/types.hpp>
#include <vector>

namespace pcb::tool {

// The points of `line` that keep it within `tolerance` pixels of its course
// (Douglas-Peucker), the first and the last always among them; a closed line
// (last point equal to the first) stays closed. Every 1024th point is kept
// too, which bounds the time a long line takes. Lines of up to two points
// come back as they are.
std::vector<cv::Point2f> simplifyPolyline(const std::vector<cv::Point2f>& line, float tolerance);

}  // namespace pcb::tool
