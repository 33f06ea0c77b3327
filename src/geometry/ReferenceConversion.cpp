#include "geometry/ReferenceConversion.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <opencv2/imgproc.hpp>
#include <thread>
#include <utility>

#include "geometry/DrillConversion.h"
#include "geometry/LineComponentLabels.h"
#include "geometry/PixelRounding.h"
#include "geometry/RegionTemplates.h"
#include "geometry/WindowConversion.h"
#include "platform/ParallelLoop.h"

namespace pcb {

namespace {

constexpr float kMillimetresPerInch = 25.4f;
constexpr int kValueBase = 128;  // value of the panel outside every marked polyline

using PixelPolygons = std::vector<std::vector<cv::Point>>;
using RoundingRule = std::int32_t (*)(float);

// The scaled coordinate is formed in float and then rounded by the caller's rule, which decides
// ties: a product of 2.5 becomes 3 with roundHalfAwayFromZero and addHalfAndTruncate, but 2 with
// roundHalfToEven. Swapping rules would shift edges by a pixel.
std::vector<cv::Point> toPixels(const std::vector<cv::Point2f>& polygon, float scale,
                                RoundingRule rule) {
  std::vector<cv::Point> out;
  out.reserve(polygon.size());
  for (const cv::Point2f& p : polygon) out.push_back({rule(scale * p.x), rule(scale * p.y)});
  return out;
}

// Empty polygons are kept, so index i of the result is still polygon i of the input.
PixelPolygons toPixels(const std::vector<std::vector<cv::Point2f>>& polygons, float scale,
                       RoundingRule rule) {
  PixelPolygons out;
  out.reserve(polygons.size());
  for (const auto& polygon : polygons) out.push_back(toPixels(polygon, scale, rule));
  return out;
}

void fill(cv::Mat& image, const PixelPolygons& polygons, int value, cv::Point offset) {
  // Index -1 puts the whole set into one call. The offset is added to each point, so with an
  // offset of -100 a point at x 105 lands in column 5.
  cv::drawContours(image, polygons, -1, cv::Scalar(value), cv::FILLED, cv::LINE_8, cv::noArray(),
                   INT_MAX, offset);
}

// What is done with each window right after it is converted, on the same
// thread; nothing when empty. Must not throw.
using WindowDone = std::function<void(int index, WindowGeometry* window)>;

void convertWindows(const ReferenceData& record, ReferenceGeometry* geometry,
                    const WindowDone& done) {
  // The windows of the set loaded before, freed on all cores.
  clearInParallel(&geometry->windows);
  geometry->windows.resize(record.windows.size());
  WindowGeometry* const targets = geometry->windows.data();
  // The loop's own blocks, so that each keeps one room for its windows; the
  // error raised is still the lowest failed window's.
  LoopFailure failure;
  runBlocks(static_cast<int>(record.windows.size()), [&](int begin, int end) {
    WindowConversionRoom room;
    for (int i = begin; i < end; ++i) {
      try {
        convertWindow(record.windows[i], &targets[i], geometry->scale, &room);
        if (done) done(i, &targets[i]);
      } catch (...) {
        failure.capture(i, std::current_exception());
      }
    }
  });
  failure.rethrowIfAny();
}

void makeRegionMasks(const ReferenceData& record, cv::Size imageSize, ReferenceGeometry* geometry) {
  // Cleared first because resize alone would keep elements of an earlier set.
  geometry->regionMasks.clear();
  geometry->regionMasks.resize(record.regionGroups.size());
  RegionMask* const masks = geometry->regionMasks.data();
  parallelFor(static_cast<int>(record.regionGroups.size()), [&](int j) {
    makeRegionMask(record.regionGroups[j], geometry->scale, imageSize, &masks[j]);
  });
}

// The pixel box of a polygon, in 64 bits so that saturated corners cannot
// overflow its size.
struct PixelBounds {
  // The limits start inverted so that the first point replaces them all. An empty polygon keeps
  // them inverted and would count as missing every mask, which is why holesMeeting tests for empty
  // separately.
  std::int64_t left = std::numeric_limits<std::int64_t>::max();
  std::int64_t top = std::numeric_limits<std::int64_t>::max();
  std::int64_t right = std::numeric_limits<std::int64_t>::min();
  std::int64_t bottom = std::numeric_limits<std::int64_t>::min();
};

PixelBounds boundsOf(const std::vector<cv::Point>& polygon) {
  PixelBounds bounds;
  for (const cv::Point& p : polygon) {
    bounds.left = std::min<std::int64_t>(bounds.left, p.x);
    bounds.top = std::min<std::int64_t>(bounds.top, p.y);
    bounds.right = std::max<std::int64_t>(bounds.right, p.x);
    bounds.bottom = std::max<std::int64_t>(bounds.bottom, p.y);
  }
  return bounds;
}

// A filled polygon draws only inside its box, and one whose box misses the
// mask leaves every pixel of the mask as the others alone make it: above or
// below, its edges never meet the mask's rows; beside, its crossings of a row
// come in pairs all to one side. So only the holes whose boxes meet the mask
// are filled into it, and the fill no longer steps through the rows of the
// others. An empty polygon always goes along: the image library refuses it.
PixelPolygons holesMeeting(const PixelPolygons& holes, const std::vector<PixelBounds>& bounds,
                           const RegionMask& region) {
  const std::int64_t left = region.origin.x;
  const std::int64_t top = region.origin.y;
  // Both boxes include their last pixel, hence the minus one: a mask at x 100 with 50 columns ends
  // at 149, so a hole starting at 149 meets it and one starting at 150 does not.
  const std::int64_t right = left + region.mask.cols - 1;
  const std::int64_t bottom = top + region.mask.rows - 1;
  PixelPolygons meeting;
  for (std::size_t i = 0; i < holes.size(); ++i) {
    const PixelBounds& b = bounds[i];
    const bool misses = b.right < left || b.left > right || b.bottom < top || b.top > bottom;
    if (holes[i].empty() || !misses) meeting.push_back(holes[i]);
  }
  return meeting;
}

void cutExclusions(const ReferenceData& record, ReferenceGeometry* geometry) {
  // Converted once in panel pixels and shared by every mask; the shift to a mask's own origin
  // happens in the fill.
  const PixelPolygons holes = toPixels(record.outlines, geometry->scale, roundHalfToEven);
  std::vector<PixelBounds> bounds;
  bounds.reserve(holes.size());
  for (const auto& hole : holes) bounds.push_back(boundsOf(hole));
  for (RegionMask& region : geometry->regionMasks) {
    // A group with no pixel inside the panel has an empty mask, and there is nothing to cut.
    if (region.mask.empty()) continue;
    const PixelPolygons meeting = holesMeeting(holes, bounds, region);
    if (!meeting.empty()) fill(region.mask, meeting, 0, -region.origin);
  }
}

// The colour wraps as a signed 32-bit sum would; the fill saturates it.
int valueOf(std::uint32_t mark) {
  // Adding as unsigned avoids signed overflow: a mark of 100 gives 228, 0xFFFFFFFF gives 127, and
  // 200 gives 328, which is stored as 255.
  return static_cast<std::int32_t>(mark + static_cast<std::uint32_t>(kValueBase));
}

// Each polyline is filled by its own call in record order, so where two overlap the later one sets
// the value, even across groups.
void paintValueImage(const ReferenceData& record, cv::Size imageSize, ReferenceGeometry* geometry) {
  geometry->valueImage = cv::Mat(imageSize, CV_8UC1, cv::Scalar(kValueBase));
  for (const auto& group : record.markedPolylineGroups) {
    for (const MarkedPolyline& item : group) {
      const PixelPolygons polygon{toPixels(item.points, geometry->scale, addHalfAndTruncate)};
      fill(geometry->valueImage, polygon, valueOf(item.mark), cv::Point(0, 0));
    }
  }
}

// Groups are flattened into one list in record order, so the result no longer shows where a group
// ended.
void scaleStepPoints(const ReferenceData& record, ReferenceGeometry* geometry) {
  const float s = geometry->scale;
  geometry->stepPoints.clear();
  for (const auto& group : record.stepPoints) {
    for (const StepPoint& source : group) {
      // The copy carries over the fields that are not lengths; position and extra values are then
      // scaled.
      StepPoint point = source;
      point.x = source.x * s;
      point.y = source.y * s;
      for (float& value : point.extra) value *= s;
      geometry->stepPoints.push_back(point);
    }
  }
}

// Points stay in float here, without rounding, and polygon i matches polygon i of the record.
void scaleStepPolygons(const ReferenceData& record, ReferenceGeometry* geometry) {
  const float s = geometry->scale;
  geometry->stepPolygons.resize(record.stepPolygons.size());
  for (std::size_t i = 0; i < record.stepPolygons.size(); ++i) {
    const std::vector<cv::Point2f>& source = record.stepPolygons[i];
    ScratchVector<cv::Point2f>& target = geometry->stepPolygons[i];
    target.resize(source.size());
    for (std::size_t k = 0; k < source.size(); ++k) {
      target[k] = {s * source[k].x, s * source[k].y};
    }
  }
}

}  // namespace

void releaseDerivedGeometry(ReferenceGeometry* geometry) noexcept {
  // The stamp is moved out before the assignment below resets the whole record, then put back, so
  // it alone survives.
  LoadStamp stamp = std::move(geometry->stamp);
  *geometry = ReferenceGeometry();
  geometry->stamp = std::move(stamp);
}

cv::Rect regionMaskBox(const std::vector<std::vector<cv::Point2f>>& group, float scale,
                       cv::Size imageSize) {
  // An empty group leaves these inverted, which ends in the empty box below. The 64-bit type lets
  // a corner saturated at the largest 32-bit value still take the plus one.
  std::int64_t minX = std::numeric_limits<std::int32_t>::max();
  std::int64_t minY = std::numeric_limits<std::int32_t>::max();
  std::int64_t maxX = std::numeric_limits<std::int32_t>::min();
  std::int64_t maxY = std::numeric_limits<std::int32_t>::min();
  for (const auto& polygon : group) {
    for (const cv::Point2f& source : polygon) {
      // Must be the same rounding as the fill in makeRegionMask, or edge pixels could fall outside
      // the box.
      const std::int64_t x = roundHalfAwayFromZero(scale * source.x);
      const std::int64_t y = roundHalfAwayFromZero(scale * source.y);
      minX = std::min(minX, x);
      minY = std::min(minY, y);
      maxX = std::max(maxX, x);
      maxY = std::max(maxY, y);
    }
  }
  const std::int64_t left = std::max<std::int64_t>(minX, 0);
  const std::int64_t top = std::max<std::int64_t>(minY, 0);
  // The plus one makes the right and bottom edges exclusive: rounded x from -3 to 10 on a wide
  // enough image gives left 0, right 11 and a width of 11.
  const std::int64_t right = std::min<std::int64_t>(imageSize.width, maxX + 1);
  const std::int64_t bottom = std::min<std::int64_t>(imageSize.height, maxY + 1);
  if (right <= left || bottom <= top) return cv::Rect();
  return cv::Rect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                  static_cast<int>(bottom - top));
}

void makeRegionMask(const std::vector<std::vector<cv::Point2f>>& group, float scale,
                    cv::Size imageSize, RegionMask* out) {
  const cv::Rect box = regionMaskBox(group, scale, imageSize);
  if (box.empty()) {
    // Both fields are reset, so a reused mask does not keep its old pixels or place.
    out->origin = {0, 0};
    out->mask.release();
    return;
  }
  out->origin = box.tl();
  out->mask = cv::Mat::zeros(box.height, box.width, CV_8UC1);
  // The mask covers only the box, so panel coordinates are shifted by minus its origin; what still
  // falls outside lies off the panel and is clipped.
  fill(out->mask, toPixels(group, scale, roundHalfAwayFromZero), 255, -out->origin);
}

namespace {

// The steps after the windows, in their order. Each reads only the record
// and the scale and writes members of its own, none a window's.
void convertAfterWindows(const ReferenceData& record, cv::Size imageSize,
                         ReferenceGeometry* geometry) {
  buildRegionTemplates(record.hierarchy, &geometry->regionTemplates);
  makeRegionMasks(record, imageSize, geometry);
  cutExclusions(record, geometry);
  paintValueImage(record, imageSize, geometry);
  convertDrills(record.drills, record.drillClasses, &geometry->drills, geometry->scale);
  scaleStepPoints(record, geometry);
  scaleStepPolygons(record, geometry);
}

// Threads the steps after the windows take from the team while the windows
// convert: mostly the first touch of fresh pages and the fill of the
// panel-sized value image, which are hidden under the conversion there.
constexpr int kSideThreads = 1;

// The calling thread's loop team narrowed for as long as it lives.
class NarrowedLoop {
 public:
  explicit NarrowedLoop(int threads) : before_(loopThreads()) { setLoopThreads(threads); }
  NarrowedLoop(const NarrowedLoop&) = delete;
  NarrowedLoop& operator=(const NarrowedLoop&) = delete;
  ~NarrowedLoop() { setLoopThreads(before_); }

 private:
  int before_;
};

// The windows on the team less kSideThreads while the steps after them run
// on a thread of their own. What is raised is what the steps one after the
// other raise: a window's error first (the later steps' work is then thrown
// away with the rest of the half-converted set), then the first error of the
// later steps. A team too small to share, or a thread that cannot be
// started, leaves the steps after the windows, as before.
void convertOverlapped(const ReferenceData& record, cv::Size imageSize, ReferenceGeometry* geometry,
                       const WindowDone& windowDone) {
  const int team = loopThreads();
  std::exception_ptr sideError;
  std::thread side;
  if (team > kSideThreads) {
    try {
      side = std::thread([&] {
        setLoopThreads(kSideThreads);
        try {
          convertAfterWindows(record, imageSize, geometry);
        } catch (...) {
          sideError = std::current_exception();
        }
      });
    } catch (...) {
      // No thread to spare: the steps follow the windows on this one.
    }
  }
  std::exception_ptr windowError;
  {
    const NarrowedLoop narrowed(side.joinable() ? team - kSideThreads : team);
    try {
      convertWindows(record, geometry, windowDone);
    } catch (...) {
      windowError = std::current_exception();
    }
  }
  if (side.joinable()) {
    side.join();
  } else if (!windowError) {
    convertAfterWindows(record, imageSize, geometry);
  }
  if (windowError) std::rethrow_exception(windowError);
  if (sideError) std::rethrow_exception(sideError);
}

// The conversion, with what is done with each window once converted.
void convertAll(const ReferenceData& record, cv::Size imageSize, ReferenceGeometry* geometry,
                const WindowDone& windowDone) {
  geometry->scale = record.scale;
  geometry->scalePerMm = record.scale / kMillimetresPerInch;
  convertOverlapped(record, imageSize, geometry, windowDone);
}

// The derivation; with `sources` (the record's windows), each window's
// source is released right after its geometry is derived, on the same thread.
void derive(const ReferenceData& record, const cv::Mat& panelImage, ReferenceGeometry* geometry,
            ReferenceWindow* sources) {
  // A window's labelling error waits until the conversion is through: the
  // conversion's own errors come first, as when the labels follow it.
  LoopFailure labelFailure;
  convertAll(record, panelImage.size(), geometry, [&](int i, WindowGeometry* window) {
    try {
      labelWindowLines(panelImage, window);
    } catch (...) {
      labelFailure.capture(i, std::current_exception());
    }
    // Nothing reads a window's source after its conversion.
    if (sources != nullptr) sources[i] = ReferenceWindow();
  });
  labelFailure.rethrowIfAny();
}

}  // namespace

void convertReferenceGeometry(const ReferenceData& record, const cv::Mat& panelImage,
                              ReferenceGeometry* geometry) {
  convertAll(record, panelImage.size(), geometry, WindowDone());
}

void deriveReferenceGeometry(const ReferenceData& record, const cv::Mat& panelImage,
                             ReferenceGeometry* geometry) {
  derive(record, panelImage, geometry, nullptr);
}

void deriveReleasingWindows(ReferenceData* record, const cv::Mat& panelImage,
                            ReferenceGeometry* geometry) {
  derive(*record, panelImage, geometry, record->windows.data());
}

}  // namespace pcb
