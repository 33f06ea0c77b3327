#pragma once

#include <opencv2/core/mat.hpp>

#include "reference/FileDigests.h"

namespace pcb {

// A decoded image with the digest of the bytes it was decoded from. The
// image is a copy of its own, never handed out: what a member receives is a
// copy of it, so nothing a client does with the member's pixels reaches it.
struct HeldImage {
  FileDigest source;  // empty hash: nothing held
  cv::Mat image;
};

// The members read again on every call whatever their change check says,
// with the digest of the bytes each was last made from: a read that gives
// the same bytes keeps the value instead of parsing or decoding them again.
// An empty hash holds nothing. Belongs to one data set; REQUIRES its load
// lock, as the members do.
struct HeldReads {
  FileDigest stationConfig;  // of StationCalibration::stationConfig
  FileDigest ccdConfig;      // of StationCalibration::ccdConfig
  HeldImage conductorHistogram;
  HeldImage laminateHistogram;
};

}  // namespace pcb
