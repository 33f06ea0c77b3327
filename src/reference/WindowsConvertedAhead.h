#pragma once

#include <array>
#include <atomic>
#include <opencv2/core/mat.hpp>
#include <vector>

#include "common/DataFileNames.h"
#include "geometry/ReferenceConversion.h"
#include "reference/ReferenceSetDecoding.h"
#include "reference/records/ReferenceWindow.h"

namespace pcb {

// Converts and labels the windows of a window file as soon as it decoded, on
// the cores the rest of the decode leaves idle, for the derivation to take
// (deriveReferenceGeometry's `ahead`). Nothing of it shows before the load
// gets to the derivation: the conversion's standard-output lines are kept
// until then, its errors are raised there in window order, and a decode that
// does not stand (a later decode starts) voids it. A file is converted ahead
// only when the scale decoded first is one the loader accepts and the
// windows converted ahead so far, this file's with them, fit the geometry
// budget on their own (their share only grows with more records, so they
// cannot ask for more than the budget even when the whole set is refused);
// one file at a time, the others left to the derivation, and only until the
// last window file decoded: the derivation's team is the larger then, and
// the windows are merged into the record's list.
class WindowsConvertedAhead final : public DecodeWatcher {
 public:
  // `threads`: the loop team of the load; fewer than two converts nothing.
  // `panelImage` must live as long as this does.
  WindowsConvertedAhead(const cv::Mat& panelImage, int threads, double budgetBytes);

  void decodeStarts() override;
  void panelInfoDecoded(float scale) override;
  void windowFileDecoded(int file, std::vector<ReferenceWindow>* windows) override;

  // Whether the closing control points of the file's windows were removed
  // (removeClosingControlPoints) ahead. REQUIRES: the decode has ended.
  bool closingPointsRemoved(int file) const { return removed_[file]; }

  // What was converted. REQUIRES: the decode has ended.
  WindowsAhead* windows() { return &ahead_; }

 private:
  void convertFile(int file, const std::vector<ReferenceWindow>& windows);

  const cv::Mat& panelImage_;
  const int team_;
  const double budget_;
  std::atomic<bool> scaleKnown_{false};
  float scale_ = 0.0f;  // written before scaleKnown_ is set
  // Taken by the one file converting ahead; guards what follows.
  std::atomic<bool> busy_{false};
  std::atomic<int> filesDecoded_{0};
  std::atomic<bool> stop_{false};
  double bytesAhead_ = 0.0;
  std::array<bool, datafiles::kWindowFileCount> removed_{};
  WindowsAhead ahead_;
};

}  // namespace pcb
