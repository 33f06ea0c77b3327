#include "geometry/LineComponentLabels.h"

#include <algorithm>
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

// The pixels of `region` of `image`, in a header that takes no share of the
// image's storage (which outlives it): every share taken and given back is
// an atomic step on the panel image's one counter, which the threads
// labelling windows took turns at several times per window.
cv::Mat viewOf(const cv::Mat& image, const cv::Rect& region) {
  std::uint8_t* const first =
      const_cast<std::uint8_t*>(image.ptr<std::uint8_t>(region.y)) + region.x * image.elemSize();
  return cv::Mat(region.height, region.width, image.type(), first, image.step[0]);
}

// Component numbers of the region, 8-connected. The labelling without
// statistics numbers the components exactly as the one with them does; the
// statistics would go unused.
cv::Mat componentNumbers(const cv::Mat& region) {
  cv::Mat numbers;
  cv::connectedComponents(region, numbers, 8, CV_16U);
  return numbers;
}

// The largest of three numbers from `pixels` on.
std::uint16_t largestOfThree(const std::uint16_t* pixels) {
  return std::max({pixels[0], pixels[1], pixels[2]});
}

// grownLabelAt of a pixel whose eight neighbours all lie inside the region,
// the commonest case, without the clamping of the rows and columns.
std::uint8_t innerGrownLabelAt(const cv::Mat& numbers, std::int32_t x, std::int32_t y) {
  const std::uint16_t largest =
      std::max({largestOfThree(numbers.ptr<std::uint16_t>(y - 1) + (x - 1)),
                largestOfThree(numbers.ptr<std::uint16_t>(y) + (x - 1)),
                largestOfThree(numbers.ptr<std::uint16_t>(y + 1) + (x - 1))});
  return static_cast<std::uint8_t>(std::min<std::uint16_t>(largest, 255));
}

// The component number at (x, y) saturated to 8 bits and grown by one pixel,
// so that a line running just beside a component still lands on it: the
// largest number among the pixel and its neighbours inside the region, which
// is what a 3 x 3 dilation of the saturated numbers (its border never
// counting) holds there. Worked out at the points only: the lines' points are
// a small part of a region's pixels, and a dilation per window cost more
// than the labelling itself.
std::uint8_t grownLabelAt(const cv::Mat& numbers, std::int32_t x, std::int32_t y) {
  if (x > 0 && y > 0 && x + 1 < numbers.cols && y + 1 < numbers.rows)
    return innerGrownLabelAt(numbers, x, y);
  const int top = std::max(y - 1, 0);
  const int bottom = std::min(y + 1, numbers.rows - 1);
  const int left = std::max(x - 1, 0);
  const int right = std::min(x + 1, numbers.cols - 1);
  std::uint16_t largest = 0;
  for (int row = top; row <= bottom; ++row) {
    const std::uint16_t* const pixels = numbers.ptr<std::uint16_t>(row);
    for (int column = left; column <= right; ++column) {
      largest = std::max(largest, pixels[column]);
    }
  }
  return static_cast<std::uint8_t>(std::min<std::uint16_t>(largest, 255));
}

// The label under most points; the smaller label wins a tie, 0 when none.
// Labels are 8-bit, so one counter per value replaces an ordered map.
std::int32_t votedLabel(const ContourLine& line, const cv::Mat& numbers) {
  std::array<int, 256> votes{};
  // No label above the highest one voted for can win.
  std::int32_t highest = 0;
  for (const ContourPoint& point : line.points) {
    const std::int32_t x = roundHalfAwayFromZero(point.pos.x);
    const std::int32_t y = roundHalfAwayFromZero(point.pos.y);
    if (x < 0 || x >= numbers.cols || y < 0 || y >= numbers.rows) continue;
    const std::uint8_t label = grownLabelAt(numbers, x, y);
    ++votes[label];
    highest = std::max<std::int32_t>(highest, label);
  }
  int best = 0;
  std::int32_t chosen = 0;
  for (std::int32_t label = 1; label <= highest; ++label) {
    if (votes[label] > best) {
      best = votes[label];
      chosen = label;
    }
  }
  return chosen;
}

void labelWindow(const cv::Mat& panelImage, WindowGeometry* window) {
  cv::Rect region;
  if (!regionOf(window->roi, panelImage.size(), &region)) {
    for (ContourLine& line : window->lines.lines) line.label = 0;
    return;
  }
  const cv::Mat numbers = componentNumbers(viewOf(panelImage, region));
  for (ContourLine& line : window->lines.lines) line.label = votedLabel(line, numbers);
}

}  // namespace

void labelWindowLines(const cv::Mat& panelImage, WindowGeometry* window) {
  measureFeatureWidths(window);
  labelWindow(panelImage, window);
}

void labelLineComponents(const cv::Mat& panelImage, ReferenceGeometry* geometry) {
  // Each window reads only the shared image and writes only its
  // own record, so the windows need no order among themselves; the loop
  // raises the error of the lowest window that failed, as one in window
  // order would.
  WindowGeometry* const windows = geometry->windows.data();
  parallelFor(static_cast<int>(geometry->windows.size()),
              [&](int i) { labelWindowLines(panelImage, &windows[i]); });
}

}  // namespace pcb
