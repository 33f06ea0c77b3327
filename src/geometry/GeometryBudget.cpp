#include "geometry/GeometryBudget.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

#include "common/DataFileNames.h"
#include "common/LoadLimits.h"
#include "geometry/ContourLine.h"
#include "geometry/DrillGeometry.h"
#include "geometry/LineLocation.h"
#include "geometry/PixelRounding.h"
#include "geometry/ReferenceConversion.h"
#include "geometry/RegionTemplates.h"
#include "geometry/WindowGeometry.h"
#include "platform/ParallelLoop.h"

namespace pcb {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPointBytes = sizeof(cv::Point2f);
constexpr double kLinePointBytes = sizeof(ContourPoint);
// While a line is resampled and smoothed it holds its points twice, and one
// step length per point.
constexpr double kTracedPointBytes = 2 * sizeof(ContourPoint) + sizeof(float);
// Room the resampling reserves beyond one point per step, and its two ends.
constexpr double kResampleRoom = 12.0;
constexpr const char* kWindowFiles = "the window files";

// "1.23e+08", short enough for a log line.
std::string shortNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", value);
  return text;
}

// A step whose squared length is not a number counts nothing, as the
// conversion's own step lengths count it: a NaN here made the whole line's
// length NaN, which reads as a line the resampling leaves alone, while the
// conversion resampled the rest of its steps.
template <class Points>
double polylineLength(const Points& polyline, float scale) {
  double length = 0.0;
  for (std::size_t i = 0; i + 1 < polyline.size(); ++i) {
    const double dx = static_cast<double>(polyline[i + 1].x) - polyline[i].x;
    const double dy = static_cast<double>(polyline[i + 1].y) - polyline[i].y;
    const double squared = dx * dx + dy * dy;
    if (squared >= 0.0) length += std::sqrt(squared);
  }
  return length * std::fabs(static_cast<double>(scale));
}

constexpr double kMaxSegments = std::numeric_limits<std::int32_t>::max();
// Smoothing moves a point by at most 3/8 of its distance to the point three
// places back, so a step of a resampled line grows at most 3.25 times.
constexpr double kSmoothedStepGrowth = 3.25;
constexpr std::size_t kSmoothedMinimum = 7;  // shorter lines are not smoothed

template <class Points>
double largestCoordinate(const Points& polyline, float scale) {
  double largest = 0.0;
  for (const cv::Point2f& p : polyline) {
    largest = std::max(
        {largest, std::fabs(static_cast<double>(p.x)), std::fabs(static_cast<double>(p.y))});
  }
  return largest * std::fabs(static_cast<double>(scale));
}

// How far the length the conversion sums (of the scaled float points) may lie
// from this one: the conversion's lengths are within a few float roundings of
// each step.
constexpr double kLengthRounding = 1e-5;

// Points of one resampling of a line of `length` pixels: one per step, or
// the line's own when the resampling surely leaves it alone (too long for
// 32-bit segments, or of no finite length). A length the conversion may still
// see within reach counts as resampled, with the most points it can take.
double resampledPoints(double length, std::size_t ownPoints) {
  const double steps = length / kLineStep;
  if (!(steps < kMaxSegments * (1.0 + kLengthRounding))) return static_cast<double>(ownPoints);
  return std::min(steps, kMaxSegments) + kResampleRoom;
}

// A window line: resampled once.
template <class Points>
double resampledBytes(const Points& polyline, float scale) {
  const double source = polyline.size() * (kPointBytes + kLinePointBytes);
  return source +
         resampledPoints(polylineLength(polyline, scale), polyline.size()) * kTracedPointBytes;
}

// A traced line: resampled, smoothed and resampled again. The second
// resampling follows the smoothed length, which the first one's bounds: its
// points lie a step apart up to the float rounding of the coordinates, and
// smoothing lengthens a step at most kSmoothedStepGrowth times. A line the
// first resampling left alone for its finite length may be smoothed to
// within reach of the second: it counts as the longest line there can be.
template <class Points>
double tracedBytes(const Points& polyline, float scale) {
  const double length = polylineLength(polyline, scale);
  const double source = polyline.size() * (kPointBytes + kLinePointBytes);
  const double first = resampledPoints(length, polyline.size());
  double second = first;
  if (!(length / kLineStep < kMaxSegments)) {
    if (std::isfinite(length) && polyline.size() >= kSmoothedMinimum) second = kMaxSegments;
  } else {
    const double rounding = largestCoordinate(polyline, scale) * FLT_EPSILON;
    const double step = kLineStep + 2.0 * rounding;
    const double growth = (kSmoothedStepGrowth * step + rounding) / kLineStep;
    second = std::min(first * growth, kMaxSegments);
  }
  return source + (first + second) * kTracedPointBytes;
}

double tracedListBytes(const std::vector<std::vector<cv::Point2f>>& polylines, float scale) {
  double bytes = 0.0;
  for (const auto& polyline : polylines) bytes += tracedLineBytes(polyline, scale);
  return bytes;
}

double longestLine(const std::vector<std::vector<cv::Point2f>>& polylines, float scale) {
  double longest = 0.0;
  for (const auto& polyline : polylines)
    longest = std::max(longest, polylineLength(polyline, scale));
  return longest;
}

// A record too large on its own: the file it came from and what it is.
struct RecordName {
  std::string file;
  std::string text;
};

// The bytes of every part of the record, per file it came from, and the
// first single record that does not fit on its own.
class Tally {
 public:
  explicit Tally(double budget) : budget_(budget) {}

  // Adds `bytes` to `file`; a record of more than the whole budget is
  // reported as itself, named by `describe()`. Only that record is described:
  // a large set has a hundred thousand records that fit.
  template <class Describe>
  void add(const char* file, const char* content, double bytes, const Describe& describe) {
    addNamed(file, content, bytes, [&] { return RecordName{file, describe()}; });
  }

  // As add(), for a record that names its own file when it is too large on
  // its own: a window's share is of all window files, the window of one.
  template <class Name>
  void addNamed(const char* file, const char* content, double bytes, const Name& name) {
    if (excess_) return;
    if (!(bytes <= budget_)) {
      const RecordName record = name();
      excess_ = GeometryExcess{record.file, record.text + " exceeds the geometry budget (" +
                                                kMaxGeometryBytesVariable + ")"};
      return;
    }
    for (Share& share : shares_) {
      if (share.file == file && share.content == content) {
        share.bytes += bytes;
        return;
      }
    }
    shares_.push_back({file, content, bytes});
  }

  void refuse(const char* file, const std::string& reason) {
    if (!excess_) excess_ = GeometryExcess{file, reason};
  }

  bool refused() const { return excess_.has_value(); }

  double total() const {
    double sum = 0.0;
    for (const Share& share : shares_) sum += share.bytes;
    return sum;
  }

  // The first refusal, or the file with the largest share when the sum does
  // not fit.
  std::optional<GeometryExcess> verdict() const {
    if (excess_) return excess_;
    const double sum = total();
    if (sum <= budget_) return std::nullopt;
    const Share* largest = &shares_.front();
    for (const Share& share : shares_) {
      if (share.bytes > largest->bytes) largest = &share;
    }
    return GeometryExcess{largest->file, largest->content + " need about " +
                                             shortNumber(largest->bytes) + " bytes, the geometry " +
                                             shortNumber(sum) + " bytes in all: beyond the " +
                                             "geometry budget of " + shortNumber(budget_) +
                                             " bytes (" + kMaxGeometryBytesVariable + ")"};
  }

 private:
  struct Share {
    std::string file;
    std::string content;
    double bytes = 0.0;
  };
  double budget_;
  std::vector<Share> shares_;
  std::optional<GeometryExcess> excess_;
};

// The pixels a filled polygon may reach: `factor` panel widths (heights)
// on either side of the panel image. The fill steps through every row from
// a polygon's top one, inside the image or not, so a point far outside
// would cost time without drawing anything.
class DrawBound {
 public:
  DrawBound(cv::Size panel, std::uint64_t factor)
      : left_(-static_cast<double>(factor) * panel.width),
        right_((static_cast<double>(factor) + 1.0) * panel.width),
        top_(-static_cast<double>(factor) * panel.height),
        bottom_((static_cast<double>(factor) + 1.0) * panel.height),
        factor_(factor) {}

  // An empty text when every point lies within the bound; otherwise where
  // the first one that does not lies.
  template <class Polygons, class Rounding>
  std::string firstPointBeyond(const Polygons& polygons, float scale, Rounding rule) const {
    for (const auto& polygon : polygons) {
      for (const cv::Point2f& p : pointsOf(polygon)) {
        const double x = rule(scale * p.x);
        const double y = rule(scale * p.y);
        if (x < left_ || x > right_ || y < top_ || y > bottom_) {
          return "point (" + shortNumber(scale * p.x) + ", " + shortNumber(scale * p.y) +
                 ") px lies more than " + std::to_string(factor_) +
                 " panel sizes outside the panel image (" + kCoordinateBoundFactorVariable + ")";
        }
      }
    }
    return std::string();
  }

 private:
  static const std::vector<cv::Point2f>& pointsOf(const std::vector<cv::Point2f>& polygon) {
    return polygon;
  }
  static const std::vector<cv::Point2f>& pointsOf(const MarkedPolyline& item) {
    return item.points;
  }

  double left_;
  double right_;
  double top_;
  double bottom_;
  std::uint64_t factor_;
};

void checkDrawnPoints(const ReferenceData& record, const DrawBound& bound, Tally* tally) {
  for (std::size_t j = 0; j < record.regionGroups.size() && !tally->refused(); ++j) {
    const std::string beyond =
        bound.firstPointBeyond(record.regionGroups[j], record.scale, roundHalfAwayFromZero);
    if (!beyond.empty()) {
      tally->refuse(datafiles::kPanelInfo, "region group " + std::to_string(j) + ": " + beyond);
    }
  }
  const std::string outline =
      bound.firstPointBeyond(record.outlines, record.scale, roundHalfToEven);
  if (!outline.empty()) tally->refuse(datafiles::kPanelInfo, "outline " + outline);
  for (std::size_t j = 0; j < record.markedPolylineGroups.size() && !tally->refused(); ++j) {
    const std::string beyond =
        bound.firstPointBeyond(record.markedPolylineGroups[j], record.scale, addHalfAndTruncate);
    if (!beyond.empty()) {
      tally->refuse(datafiles::kPanelInfo,
                    "marked polyline group " + std::to_string(j) + ": " + beyond);
    }
  }
}

void addRegionMasks(const ReferenceData& record, cv::Size panelSize, Tally* tally) {
  double bytes = 0.0;
  for (const auto& group : record.regionGroups) {
    const cv::Rect box = regionMaskBox(group, record.scale, panelSize);
    bytes += static_cast<double>(box.area()) + sizeof(RegionMask);
    for (const auto& polygon : group) bytes += polygon.size() * sizeof(cv::Point);
  }
  for (const auto& polygon : record.outlines) bytes += polygon.size() * sizeof(cv::Point);
  tally->add(datafiles::kPanelInfo, "the region masks and the value image", bytes, [&] {
    return "the mask area of " + std::to_string(record.regionGroups.size()) +
           " region groups, about " + shortNumber(bytes) + " bytes,";
  });
  // The value image is the panel image's size.
  tally->add(datafiles::kPanelInfo, "the region masks and the value image",
             static_cast<double>(panelSize.area()), [] { return std::string("the value image"); });
}

// A template's regions are drawn in the hierarchy's own frame into a mask of
// its box; their points may lie `factor` box sizes (at least panel sizes)
// outside it.
std::string templatePointBeyond(const PanelHierarchy& hierarchy, const TemplateBox& box,
                                cv::Size panel, std::uint64_t factor) {
  const double f = static_cast<double>(factor);
  const double across = f * std::max(box.width, static_cast<double>(panel.width));
  const double down = f * std::max(box.height, static_cast<double>(panel.height));
  for (const auto& [key, info] : hierarchy.basicInfos) {
    if (!drawnInto(key, info, box.name)) continue;
    for (const auto& contour : info.contours) {
      for (const cv::Point& p : contour) {
        if (p.x < box.x - across || p.x > box.x + box.width + across || p.y < box.y - down ||
            p.y > box.y + box.height + down) {
          return "region " + key + " of template " + box.name + ": point (" + shortNumber(p.x) +
                 ", " + shortNumber(p.y) + ") lies more than " + std::to_string(factor) +
                 " mask sizes outside the template's mask";
        }
      }
    }
  }
  return std::string();
}

void checkTemplatePoints(const RegionTemplateSize& size, const PanelHierarchy& hierarchy,
                         cv::Size panelSize, std::uint64_t factor, Tally* tally) {
  for (const TemplateBox& box : size.boxes) {
    const std::string beyond = templatePointBeyond(hierarchy, box, panelSize, factor);
    if (!beyond.empty()) tally->refuse(datafiles::kPanelHierarchy, beyond);
  }
}

void addTemplates(const RegionTemplateSize& size, Tally* tally) {
  const double bytes = size.maskPixels + size.templates * sizeof(RegionTemplate) +
                       size.placements * sizeof(Placement);
  tally->add(datafiles::kPanelHierarchy, "the region templates", bytes, [&] {
    return "the mask area of " + std::to_string(size.templates) +
           " region templates (the largest, " + size.largest.name + ", " +
           shortNumber(size.largest.width) + " x " + shortNumber(size.largest.height) +
           " px) with " + std::to_string(size.placements) + " placements";
  });
}

void addDrills(const ReferenceData& record, Tally* tally) {
  const float s = record.scale;
  for (std::size_t i = 0; i < record.drills.size() && !tally->refused(); ++i) {
    const ClassifiedDrill& drill = record.drills[i];
    tally->add(datafiles::kClassifiedDrills, "the drills and slots", drillGroupBytes(drill, s),
               [&] {
                 const double longest =
                     std::max(longestLine(drill.contours1, s), longestLine(drill.contours2, s));
                 return "drill " + std::to_string(i) + " (radius " + shortNumber(s * drill.radius) +
                        " px, longest contour " + shortNumber(longest) + " px)";
               });
  }
  for (std::size_t j = 0; j < record.drillClasses.size() && !tally->refused(); ++j) {
    const DrillClass& slot = record.drillClasses[j];
    tally->add(datafiles::kClassifiedDrills, "the drills and slots", drillClassBytes(slot, s), [&] {
      return "slot " + std::to_string(j) + " (outline " +
             shortNumber(polylineLength(slot.outline, s)) + " px, " +
             std::to_string(slot.circles.size()) + " circles)";
    });
  }
}

// The window file window `index` of the record came from, and its place in
// that file. A record put together in memory rather than decoded counts no
// files: its windows are named by their place in the whole list.
std::pair<std::string, std::size_t> windowPlace(const ReferenceData& record, std::size_t index) {
  std::size_t first = 0;
  for (int file = 0; file < datafiles::kWindowFileCount; ++file) {
    const std::size_t count = record.windowFileCounts[file];
    if (index < first + count) return {datafiles::windowFileName(file), index - first};
    first += count;
  }
  return {kWindowFiles, index};
}

void addWindows(const ReferenceData& record, Tally* tally) {
  const float s = record.scale;
  // The windows' bytes are worked out on all cores, then added in window
  // order: the sums, and the first window too large on its own, are those of
  // one loop over the windows. The walk over every point of a large set was
  // the longest step between its decode and its conversion.
  std::vector<double> bytes(record.windows.size());
  parallelFor(static_cast<int>(record.windows.size()),
              [&](int i) { bytes[i] = windowBytes(record.windows[i], s); });
  for (std::size_t i = 0; i < record.windows.size() && !tally->refused(); ++i) {
    const ReferenceWindow& window = record.windows[i];
    tally->addNamed(kWindowFiles, "the windows", bytes[i], [&] {
      double longest = 0.0;
      for (const WindowPart& part : window.parts) {
        longest = std::max(longest, polylineLength(part.contour, s));
      }
      const auto [file, place] = windowPlace(record, i);
      return RecordName{file, "window " + std::to_string(place) + " (id " +
                                  std::to_string(static_cast<std::int32_t>(window.id)) +
                                  ", longest contour " + shortNumber(longest) + " px)"};
    });
  }
}

void addSteps(const ReferenceData& record, Tally* tally) {
  double bytes = 0.0;
  for (const auto& group : record.stepPoints) bytes += group.size() * sizeof(StepPoint);
  for (const auto& polygon : record.stepPolygons) bytes += polygon.size() * kPointBytes;
  tally->add(datafiles::kStepInfo, "the expanded step points and polygons", bytes,
             [] { return std::string("the expansion of the step points and polygons"); });
}

void addEverything(const ReferenceData& record, const RegionTemplateSize& templates,
                   cv::Size panelSize, Tally* tally) {
  addRegionMasks(record, panelSize, tally);
  addTemplates(templates, tally);
  addDrills(record, tally);
  addWindows(record, tally);
  addSteps(record, tally);
}

}  // namespace

double tracedLineBytes(const std::vector<cv::Point2f>& polyline, float scale) {
  return tracedBytes(polyline, scale);
}

double circleLineBytes(float radius) {
  const double points = std::max<double>(
      2.0, static_cast<double>(floorToInt(static_cast<double>(radius) * kTwoPi)) + 1.0);
  return points * (kPointBytes + kLinePointBytes + sizeof(float));
}

double drillGroupBytes(const ClassifiedDrill& group, float scale) {
  return sizeof(DrillGeometry) + circleLineBytes(scale * group.radius) +
         tracedListBytes(group.contours1, scale) + tracedListBytes(group.contours2, scale);
}

double drillClassBytes(const DrillClass& drillClass, float scale) {
  double bytes = sizeof(DrillGeometry) + tracedLineBytes(drillClass.outline, scale) +
                 tracedListBytes(drillClass.contours1, scale) +
                 tracedListBytes(drillClass.contours2, scale);
  for (const DrillCircle& circle : drillClass.circles) {
    bytes += sizeof(DrillFeature) + circleLineBytes(scale * circle.radius) +
             tracedListBytes(circle.contours, scale);
  }
  return bytes;
}

double windowBytes(const ReferenceWindow& window, float scale) {
  double bytes = sizeof(WindowGeometry);
  for (const WindowFeature& feature : window.features) {
    double points = static_cast<double>(feature.boundary.size() + feature.corners.size() +
                                        feature.trail.size());
    for (const auto& polygon : feature.polygons) points += polygon.size();
    bytes += sizeof(WindowFeature) + points * kPointBytes +
             (feature.wordsA.size() + feature.wordsB.size()) * sizeof(std::uint32_t);
  }
  for (const WindowPart& part : window.parts) {
    bytes += sizeof(ContourLine) + resampledBytes(part.contour, scale) +
             part.contour.size() * sizeof(Line2) +
             part.controlPoints.size() * (sizeof(LinePosition) + kPointBytes) +
             part.items.size() * sizeof(PositionTriple);
  }
  return bytes;
}

std::optional<GeometryExcess> findGeometryExcess(const ReferenceData& record, cv::Size panelSize,
                                                 const LoadLimits& limits) {
  Tally tally(static_cast<double>(limits.maxGeometryBytes));
  const RegionTemplateSize templates = measureRegionTemplates(record.hierarchy);
  checkDrawnPoints(record, DrawBound(panelSize, limits.coordinateBoundFactor), &tally);
  checkTemplatePoints(templates, record.hierarchy, panelSize, limits.coordinateBoundFactor, &tally);
  addEverything(record, templates, panelSize, &tally);
  return tally.verdict();
}

double estimateGeometryBytes(const ReferenceData& record, cv::Size panelSize) {
  Tally tally(std::numeric_limits<double>::infinity());
  addEverything(record, measureRegionTemplates(record.hierarchy), panelSize, &tally);
  return tally.total();
}

}  // namespace pcb
