#pragma once

#include <cstdint>
#include <opencv2/core/mat.hpp>

#include "geometry/ReferenceGeometry.h"

namespace pcbbench {

// A 64-bit FNV-1a hash of every member of `geometry` but its stamp: floats
// by their bits, images by their size, type and pixels. Two loads that give
// the same hash gave the same geometry bit for bit (short of a collision).
std::uint64_t geometryHash(const ReferenceGeometry& geometry);

// The same hash of one image: size, type and pixels.
std::uint64_t imageHash(const cv::Mat& image);

}  // namespace pcbbench
