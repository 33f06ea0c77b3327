#pragma once

#include <array>
#include <atomic>
#include <climits>
#include <exception>
#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>
#include <string>
#include <vector>

#include "common/DataFileNames.h"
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

// The windows of one window file, converted and labelled before the
// derivation (while the other files still decode), and the lowest window of
// the file whose conversion, and whose labelling, raised. The conversion's
// standard-output lines are kept until the derivation takes the windows.
struct WindowFileAhead {
  bool converted = false;
  std::vector<WindowGeometry> windows;
  std::vector<char> done;  // per window: converted (or failed) ahead
  std::string lines;
  int failedConversion = INT_MAX;
  std::exception_ptr conversionError;
  int failedLabels = INT_MAX;
  std::exception_ptr labelError;
};

// What was converted ahead, per window file of the record.
struct WindowsAhead {
  std::array<WindowFileAhead, datafiles::kWindowFileCount> files;
};

// Converts `windows` (one window file's, closing control points removed) at
// `scale` and labels each against `panelImage` into `out`, which is a default
// record, on a loop team of `threads`, until `stop` is set: the windows not
// begun by then are left to the derivation. Never throws: a window's error
// is kept in `out` for the derivation to raise; when not even the list can
// be made, `out` stays unconverted.
void convertWindowsAhead(const std::vector<ReferenceWindow>& windows, float scale,
                         const cv::Mat& panelImage, int threads, const std::atomic<bool>& stop,
                         WindowFileAhead* out) noexcept;

// convertReferenceGeometry, then labelLineComponents with `panelImage`, in
// one pass over the windows: each window is labelled on the thread that
// converted it, right after, while its lines are still in the cache. Raises
// what the two one after the other would: an error of the conversion, else
// the error of the lowest window whose labelling raised (every window is
// still labelled and the rest of the conversion done first).
//
// With `ahead`, the windows of each file it holds converted ahead are taken
// from it instead (and their errors count as if raised here), when the file's
// window count in `record` is theirs, and their lines are written out where
// the windows' conversion begins; it is emptied.
void deriveReferenceGeometry(const ReferenceData& record, const cv::Mat& panelImage,
                             ReferenceGeometry* geometry, WindowsAhead* ahead = nullptr);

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
