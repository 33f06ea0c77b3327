#pragma once

#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>
#include <vector>

#include "geometry/ReferenceGeometry.h"
#include "reference/records/ReferenceData.h"

namespace pcb {

// Derives every member of `geometry` except `stamp` from the decoded
// reference records, in panel-image pixels; nothing of an earlier conversion
// survives. Only the size of `panelImage` is used. Windows, region masks,
// drill groups and drill classes are converted by parallel loops; the steps
// after the windows (templates, masks, value image, drills, steps) run on a
// thread of their own while the windows convert on the rest of the team.
//
// REQUIRES: `record.scale` is not 0 (the loader refuses such a set first).
// Not thread-safe for one `geometry`; run under the data set's load lock.
//
// Throws the image library's errors (a hierarchy transform that is not a
// one-channel 2x3 matrix, an empty polygon in a list to be filled) and
// allocation failures; an error inside a parallel loop is raised after that
// loop has joined. `geometry` is then partly converted.
void convertReferenceGeometry(const ReferenceData& record, const cv::Mat& panelImage,
                              ReferenceGeometry* geometry);

// convertReferenceGeometry, then labelLineComponents with `panelImage`, in
// one pass over the windows: each window is labelled on the thread that
// converted it, right after, while its lines are still in the cache. Raises
// what the two one after the other would: an error of the conversion, else
// the error of the lowest window whose labelling raised (every window is
// still labelled and the rest of the conversion done first).
void deriveReferenceGeometry(const ReferenceData& record, const cv::Mat& panelImage,
                             ReferenceGeometry* geometry);

// deriveReferenceGeometry, releasing each of the record's windows right
// after its geometry is derived, on the thread that derived it: the memory
// of the windows done (chunks of the scratch region, whose pages are
// resident already) is there for the windows still to come, and the record
// holds few windows to release afterwards. A window whose conversion raised
// is left as it was.
void deriveReleasingWindows(ReferenceData* record, const cv::Mat& panelImage,
                            ReferenceGeometry* geometry);

// Releases everything the derivation wrote into `geometry`, leaving every
// member but `stamp` as a default record has it. Never throws.
void releaseDerivedGeometry(ReferenceGeometry* geometry) noexcept;

// The part of an image of `imageSize` that the mask of one polygon group
// covers: the bounding box of its pixel points, clipped to the image; empty
// when the group lies outside the image or has no points.
cv::Rect regionMaskBox(const std::vector<std::vector<cv::Point2f>>& group, float scale,
                       cv::Size imageSize);

// The mask of one polygon group, clipped to an image of `imageSize`: an empty
// mask at (0, 0) when the group lies outside the image or has no points.
void makeRegionMask(const std::vector<std::vector<cv::Point2f>>& group, float scale,
                    cv::Size imageSize, RegionMask* out);

}  // namespace pcb
