#include "geometry/LineComponentLabels.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <opencv2/imgproc.hpp>

#include "geometry/LineLocation.h"
#include "geometry/PixelRounding.h"
#include "platform/ParallelLoop.h"

namespace pcb {

namespace {

void measureFeatureWidths(WindowGeometry* window) {
  for (WindowFeature& feature : window->features) {
    const ScratchVector<cv::Point2f>& c = feature.corners;
    if (c.size() != 4) continue;
    feature.width = std::fabs(signedDistance(c[2], lineThrough(c[0], c[1])));
  }
}

// The window's box in whole pixels; false when it is empty or not inside the
// panel image, where there are no components to find.
bool regionOf(const cv::Rect2f& roi, cv::Size image, cv::Rect* region) {
  const std::int64_t x = roundHalfToEven(roi.x);
  const std::int64_t y = roundHalfToEven(roi.y);
  const std::int64_t width = roundHalfToEven(roi.width);
  const std::int64_t height = roundHalfToEven(roi.height);
  if (width <= 0 || height <= 0 || x < 0 || y < 0) return false;
  if (x + width > image.width || y + height > image.height) return false;
  *region = cv::Rect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(width),
                     static_cast<int>(height));
  return true;
}

// Component numbers of the region, saturated to 8 bits and grown by one pixel
// so that a line running just beside a component still lands on it. The
// labelling without statistics numbers the components exactly as the one
// with them does; the statistics would go unused.
cv::Mat componentLabels(const cv::Mat& region, const cv::Mat& square) {
  cv::Mat labels16;
  cv::connectedComponents(region, labels16, 8, CV_16U);
  cv::Mat labels;
  labels16.convertTo(labels, CV_8U, 1, 0);
  cv::dilate(labels, labels, square, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT,
             cv::morphologyDefaultBorderValue());
  return labels;
}

// The label under most points; the smaller label wins a tie, 0 when none.
// Labels are 8-bit, so one counter per value replaces an ordered map.
std::int32_t votedLabel(const ContourLine& line, const cv::Mat& labels) {
  std::array<int, 256> votes{};
  for (const ContourPoint& point : line.points) {
    const std::int32_t x = roundHalfAwayFromZero(point.pos.x);
    const std::int32_t y = roundHalfAwayFromZero(point.pos.y);
    if (x < 0 || x >= labels.cols || y < 0 || y >= labels.rows) continue;
    ++votes[labels.at<std::uint8_t>(y, x)];
  }
  int best = 0;
  std::int32_t chosen = 0;
  for (std::int32_t label = 1; label < 256; ++label) {
    if (votes[label] > best) {
      best = votes[label];
      chosen = label;
    }
  }
  return chosen;
}

void labelWindow(const cv::Mat& panelImage, const cv::Mat& square, WindowGeometry* window) {
  cv::Rect region;
  if (!regionOf(window->roi, panelImage.size(), &region)) {
    for (ContourLine& line : window->lines.lines) line.label = 0;
    return;
  }
  const cv::Mat labels = componentLabels(panelImage(region), square);
  for (ContourLine& line : window->lines.lines) line.label = votedLabel(line, labels);
}

}  // namespace

cv::Mat lineLabelKernel() { return cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3)); }

void labelWindowLines(const cv::Mat& panelImage, const cv::Mat& kernel, WindowGeometry* window) {
  measureFeatureWidths(window);
  labelWindow(panelImage, kernel, window);
}

void labelLineComponents(const cv::Mat& panelImage, ReferenceGeometry* geometry) {
  const cv::Mat square = lineLabelKernel();
  // Each window reads only the shared image and kernel and writes only its
  // own record, so the windows need no order among themselves; the loop
  // raises the error of the lowest window that failed, as one in window
  // order would.
  WindowGeometry* const windows = geometry->windows.data();
  parallelFor(static_cast<int>(geometry->windows.size()),
              [&](int i) { labelWindowLines(panelImage, square, &windows[i]); });
}

}  // namespace pcb
