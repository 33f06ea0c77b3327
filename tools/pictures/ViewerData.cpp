#include "pictures/ViewerData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <future>
#include <limits>
#include <opencv2/imgproc.hpp>
#include <system_error>
#include <vector>

#include "findings/OffCopper.h"
#include "pictures/ArrayPacking.h"
#include "pictures/PanelRenderer.h"
#include "pictures/PanelTiles.h"
#include "pictures/PolylineSimplify.h"
#include "platform/ParallelLoop.h"

namespace pcb::tool {

namespace {

using Points = std::vector<cv::Point2f>;

constexpr float kStepsPerPixel = 8.0f;
constexpr float kThinning = 0.2f;  // pixels a thinned line may stray from its course
constexpr int kTileSize = 512;

// Panel pixels to whole eighth pixels, clamped far outside any panel; a
// coordinate that is not a number lands on 0.
std::int32_t toSteps(float pixels) {
  constexpr double kLimit = 1.0e9;
  const double steps = static_cast<double>(pixels) * kStepsPerPixel;
  if (!(steps == steps)) return 0;
  return static_cast<std::int32_t>(std::lround(std::clamp(steps, -kLimit, kLimit)));
}

// Polylines as one point list: polyline i runs from point start[i] to
// start[i + 1]; its first point is origin[i] in eighth pixels, each next one
// a step from the one before (a first point has a zero step). Steps are 16
// bits when every one fits, else 32.
class PolylineSet {
 public:
  void add(const Points& line, cv::Point2f offset) {
    std::int32_t x = 0, y = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const std::int32_t nx = toSteps(line[i].x + offset.x);
      const std::int32_t ny = toSteps(line[i].y + offset.y);
      if (i == 0) origin_.insert(origin_.end(), {nx, ny});
      steps_.push_back(i == 0 ? 0 : nx - x);
      steps_.push_back(i == 0 ? 0 : ny - y);
      x = nx;
      y = ny;
    }
    if (line.empty()) origin_.insert(origin_.end(), {0, 0});
    start_.push_back(static_cast<std::uint32_t>(steps_.size() / 2));
  }

  // The polylines of parts 0 .. count - 1 (`partAt` gives each) one after
  // the other, as add() would have given them; copied on the loop's threads.
  template <class PartAt>
  static PolylineSet joined(std::size_t count, const PartAt& partAt) {
    std::vector<std::size_t> lineAt(count + 1), stepAt(count + 1);
    for (std::size_t i = 0; i < count; ++i) {
      lineAt[i + 1] = lineAt[i] + partAt(i).size();
      stepAt[i + 1] = stepAt[i] + partAt(i).steps_.size();
    }
    PolylineSet set;
    set.start_.resize(lineAt[count] + 1);
    set.origin_.resize(2 * lineAt[count]);
    set.steps_.resize(stepAt[count]);
    parallelFor(static_cast<int>(count), [&](int i) {
      const std::size_t at = static_cast<std::size_t>(i);
      const PolylineSet& part = partAt(at);
      const auto base = static_cast<std::uint32_t>(stepAt[at] / 2);
      for (std::size_t k = 1; k < part.start_.size(); ++k) {
        set.start_[lineAt[at] + k] = base + part.start_[k];
      }
      std::copy(part.origin_.begin(), part.origin_.end(), set.origin_.begin() + 2 * lineAt[at]);
      std::copy(part.steps_.begin(), part.steps_.end(), set.steps_.begin() + stepAt[at]);
    });
    return set;
  }

  std::size_t size() const { return start_.size() - 1; }

  nlohmann::json packed() const {
    const bool wide = std::any_of(steps_.begin(), steps_.end(), [](std::int32_t step) {
      return step < std::numeric_limits<std::int16_t>::min() ||
             step > std::numeric_limits<std::int16_t>::max();
    });
    nlohmann::json out = {{"count", size()},
                          {"start", packArray(start_)},
                          {"origin", packArray(origin_)},
                          {"wide", wide}};
    out["steps"] = wide ? packArray(steps_)
                        : packArray(std::vector<std::int16_t>(steps_.begin(), steps_.end()));
    return out;
  }

 private:
  std::vector<std::uint32_t> start_{0};
  std::vector<std::int32_t> origin_;
  std::vector<std::int32_t> steps_;
};

Points positionsOf(const ScratchVector<ContourPoint>& points) {
  Points out;
  out.reserve(points.size());
  for (const ContourPoint& p : points) out.push_back(p.pos);
  return out;
}

void addRect(const cv::Rect2f& r, std::vector<float>* boxes) {
  boxes->insert(boxes->end(), {r.x, r.y, r.width, r.height});
}

std::uint32_t count(std::size_t n) { return static_cast<std::uint32_t>(n); }

// What `make` makes, made on a thread of its own meanwhile; where no thread
// can be started, made when asked for.
template <class Make>
std::future<nlohmann::json> ahead(const Make& make) {
  try {
    return std::async(std::launch::async, make);
  } catch (const std::system_error&) {
    return std::async(std::launch::deferred, make);
  }
}

// The thinned contour lines and the control points of one window.
struct WindowPolylines {
  PolylineSet lines;
  PolylineSet controls;
};

// The polylines of every window, built window by window on the loop's
// threads: thinning and stepping them is most of the windows' time.
std::vector<WindowPolylines> windowPolylines(const ReferenceGeometry& geometry) {
  std::vector<WindowPolylines> parts(geometry.windows.size());
  parallelFor(static_cast<int>(parts.size()), [&](int i) {
    const WindowGeometry& window = geometry.windows[static_cast<std::size_t>(i)];
    WindowPolylines& part = parts[static_cast<std::size_t>(i)];
    for (const ContourLine& line : window.lines.lines) {
      part.lines.add(simplifyPolyline(positionsOf(line.points), kThinning), window.roi.tl());
    }
    part.controls.add(Points(window.controlPoints.begin(), window.controlPoints.end()),
                      window.roi.tl());
  });
  return parts;
}

nlohmann::json windowsOf(const ReferenceGeometry& geometry) {
  std::vector<std::uint32_t> ids, features, points, lineStart{0};
  std::vector<std::int32_t> labels;
  std::vector<float> boxes;
  const std::vector<WindowPolylines> parts = windowPolylines(geometry);
  const PolylineSet lines = PolylineSet::joined(
      parts.size(), [&](std::size_t i) -> const PolylineSet& { return parts[i].lines; });
  const PolylineSet controls = PolylineSet::joined(
      parts.size(), [&](std::size_t i) -> const PolylineSet& { return parts[i].controls; });
  // The polylines pack on threads of their own while the arrays are written.
  std::future<nlohmann::json> packedLines = ahead([&lines] { return lines.packed(); });
  std::future<nlohmann::json> packedControls = ahead([&controls] { return controls.packed(); });
  for (const WindowGeometry& window : geometry.windows) {
    ids.push_back(window.id);
    addRect(window.roi, &boxes);
    features.push_back(count(window.features.size()));
    std::size_t pointCount = 0;
    for (const ContourLine& line : window.lines.lines) {
      pointCount += line.points.size();
      labels.push_back(line.label);
    }
    points.push_back(count(pointCount));
    lineStart.push_back(lineStart.back() + count(window.lines.lines.size()));
  }
  nlohmann::json packed = {{"count", ids.size()},         {"id", packArray(ids)},
                           {"roi", packArray(boxes)},     {"features", packArray(features)},
                           {"points", packArray(points)}, {"lineStart", packArray(lineStart)},
                           {"label", packArray(labels)}};
  packed["lines"] = packedLines.get();
  packed["controls"] = packedControls.get();
  return packed;
}

void addLineSet(const LineSet& set, cv::Point2f offset, PolylineSet* out) {
  for (const ContourLine& line : set.lines) {
    out->add(simplifyPolyline(positionsOf(line.points), kThinning), offset);
  }
}

nlohmann::json drillsOf(const ReferenceGeometry& geometry) {
  std::vector<std::uint32_t> ids;
  std::vector<float> boxes, centres, radii;
  PolylineSet outlines, rings;
  for (const DrillGeometry& drill : geometry.drills) {
    ids.push_back(drill.id);
    addRect(drill.roi, &boxes);
    const cv::Point2f offset = drill.roi.tl();
    centres.insert(centres.end(), {drill.center.x + offset.x, drill.center.y + offset.y});
    radii.push_back(drill.radius);
    addLineSet(drill.outline, offset, &outlines);
    for (const DrillFeature& feature : drill.features) addLineSet(feature.ring, offset, &rings);
  }
  return {{"count", ids.size()},        {"id", packArray(ids)},
          {"roi", packArray(boxes)},    {"centre", packArray(centres)},
          {"radius", packArray(radii)}, {"outlines", outlines.packed()},
          {"rings", rings.packed()}};
}

nlohmann::json regionMasksOf(const ReferenceGeometry& geometry) {
  PolylineSet outlines;
  for (const RegionMask& region : geometry.regionMasks) {
    if (region.mask.empty()) continue;
    for (const Points& outline : maskOutlines(region.mask)) {
      outlines.add(outline, cv::Point2f(region.origin));
    }
  }
  return outlines.packed();
}

nlohmann::json regionTemplatesOf(const ReferenceGeometry& geometry) {
  PolylineSet outlines;
  forEachPlacedTemplateOutline(geometry, [&](const Points& outline) {
    outlines.add(outline, {0, 0});
  });
  return outlines.packed();
}

// Outlines of the marked areas on one side of the neutral value 128, holes
// included, for an even-odd fill.
nlohmann::json marksOf(const ReferenceSet& set, bool raised) {
  PolylineSet outlines;
  const cv::Mat& values = set.geometry.valueImage;
  if (values.size() == set.panelImage.value.size() && values.type() == CV_8UC1) {
    const cv::Mat marked = raised ? (values > 128) : (values < 128);
    for (const Points& outline : maskOutlines(marked)) outlines.add(outline, {0, 0});
  }
  return outlines.packed();
}

nlohmann::json stepsOf(const ReferenceGeometry& geometry) {
  PolylineSet polygons;
  std::vector<float> points;
  for (const StepPoint& p : geometry.stepPoints) points.insert(points.end(), {p.x, p.y});
  for (const auto& polygon : geometry.stepPolygons) {
    Points outline(polygon.begin(), polygon.end());
    if (!outline.empty()) outline.push_back(outline.front());
    polygons.add(outline, {0, 0});
  }
  return {{"count", geometry.stepPoints.size()},
          {"points", packArray(points)},
          {"polygons", polygons.packed()}};
}

nlohmann::json tilesOf(const ReferenceSet& set) {
  const cv::Rect whole(cv::Point(), set.panelImage.value.size());
  const cv::Mat picture = panelBackground(set, whole, 1, false);
  nlohmann::json levels = nlohmann::json::array();
  for (const TileLevel& level : tilePyramid(picture, kTileSize)) {
    levels.push_back({{"factor", level.factor},
                      {"columns", level.columns},
                      {"rows", level.rows},
                      {"images", level.images}});
  }
  return {{"size", kTileSize}, {"levels", levels}};
}

// The judgements a window can fail, each with the positions of the windows
// that fail it; the page lists them and marks those windows.
nlohmann::json problemsOf(const ReferenceGeometry& geometry) {
  const std::vector<std::size_t> offCopper = offCopperWindows(geometry);
  return nlohmann::json::array(
      {{{"key", "offCopper"},
        {"text", "lines on no copper"},
        {"count", offCopper.size()},
        {"windows", packArray(std::vector<std::uint32_t>(offCopper.begin(), offCopper.end()))}}});
}

}  // namespace

nlohmann::json viewerData(const ReferenceSet& set, const ViewerCaption& caption) {
  const ReferenceGeometry& geometry = set.geometry;
  // The tiles, the outlines of the masks and marks, and the rest each on a
  // thread: none waits for another.
  std::future<nlohmann::json> tiles = ahead([&set] { return tilesOf(set); });
  std::future<nlohmann::json> outlines = ahead([&set] {
    return nlohmann::json{{"regionMasks", regionMasksOf(set.geometry)},
                          {"raisedMarks", marksOf(set, true)},
                          {"loweredMarks", marksOf(set, false)}};
  });
  nlohmann::json data = {
      {"format", 1},
      {"title", caption.title},
      {"generation",
       geometry.generation.empty() ? nlohmann::json(nullptr) : nlohmann::json(geometry.generation)},
      {"panel", {{"width", set.panelImage.value.cols}, {"height", set.panelImage.value.rows}}},
      {"stepsPerPixel", kStepsPerPixel},
      {"windows", windowsOf(geometry)},
      {"drills", drillsOf(geometry)},
      {"regionTemplates", regionTemplatesOf(geometry)},
      {"steps", stepsOf(geometry)},
      {"problems", problemsOf(geometry)},
      {"startWindow", caption.startWindow ? nlohmann::json(*caption.startWindow) : nullptr}};
  data["tiles"] = tiles.get();
  data.update(outlines.get());
  return data;
}

}  // namespace pcb::tool
