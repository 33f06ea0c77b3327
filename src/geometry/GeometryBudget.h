#pragma once

#include <opencv2/core/types.hpp>
#include <optional>
#include <string>
#include <vector>

#include "common/LoadLimits.h"
#include "reference/records/ReferenceData.h"

// Estimates of what the geometry derivation allocates, made from the decoded
// reference records alone, so that a record that would blow up is refused
// before anything of its size exists. The estimates are upper bounds of the
// same order as the real allocation: a resampled line is counted with the
// working copies it needs while it is built.

namespace pcb {

// Why the geometry of a record cannot be derived: the reference file the
// offending records came from and a reason for the log line.
struct GeometryExcess {
  std::string file;
  std::string reason;
};

// Checks `record`, to be derived on a panel image of `panelSize`, against
// `limits`: the estimated bytes of every drill, slot, window, region mask,
// template and step list, alone and in sum, against maxGeometryBytes, and
// every point that is filled into an image (region groups, outlines, marked
// polylines in panel pixels; template regions around their template's mask)
// against coordinateBoundFactor. Returns the
// first excess found; none when the derivation fits.
[[nodiscard]] std::optional<GeometryExcess> findGeometryExcess(const ReferenceData& record,
                                                               cv::Size panelSize,
                                                               const LoadLimits& limits);

// The estimated bytes of the whole derived geometry of `record`.
double estimateGeometryBytes(const ReferenceData& record, cv::Size panelSize);

// Bytes of a contour line traced from `polyline` scaled by `scale`:
// resampled to one point per 1.5 pixels of its length, smoothed, and
// resampled again, with the working copies of each pass; the second pass is
// counted at the longest the smoothing can make the line.
double tracedLineBytes(const std::vector<cv::Point2f>& polyline, float scale);

// Bytes of the closed circle line of `radius` pixels, with its polygon.
double circleLineBytes(float radius);

double drillGroupBytes(const ClassifiedDrill& group, float scale);
double drillClassBytes(const DrillClass& drillClass, float scale);
double windowBytes(const ReferenceWindow& window, float scale);

}  // namespace pcb
