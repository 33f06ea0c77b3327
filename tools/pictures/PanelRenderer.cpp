/*
 * Draws a reference set as a colour picture in layers. renderReferenceSet settles the crop and
 * zoom, has panelBackground paint and enlarge the copper picture, and wraps that in a Canvas,
 * through which the draw functions add outlines, windows, drills and step points, later ones
 * covering earlier ones. Geometry stays in panel pixels until Canvas::at maps it, so shapes are
 * drawn at the enlarged resolution, not enlarged with the background. The legend is added last, by
 * copying the finished panel into a wider picture.
 */
#include "pictures/PanelRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

namespace pcb::tool {

namespace {

using Points = std::vector<cv::Point2f>;

constexpr int kShift = 3;  // sub-pixel bits of every drawn coordinate

// Colours are in OpenCV's blue, green, red order, so kOffCopper is the red one.
const cv::Scalar kLaminate(34, 34, 34);
const cv::Scalar kCopper(55, 100, 150);
const cv::Scalar kRaisedMark(0, 170, 0);
const cv::Scalar kLoweredMark(170, 70, 0);
const cv::Scalar kWindowBox(90, 170, 90);
const cv::Scalar kOffCopper(40, 40, 255);
const cv::Scalar kControlPoint(240, 240, 240);
const cv::Scalar kDrill(0, 140, 255);
const cv::Scalar kDrillRing(0, 230, 255);
const cv::Scalar kRegionMask(200, 200, 200);
const cv::Scalar kRegionTemplate(255, 0, 255);
const cv::Scalar kStepPoint(180, 105, 255);

const cv::Scalar kWindowLabel(230, 230, 230);

// Colours of component labels 1, 2, ... (BGR): distinct on the dark
// background and from every other colour of the key, none red, so a line's
// colour always reads as its component.
const std::array<cv::Scalar, 6> kLabelColours{{{255, 190, 0},
                                               {255, 255, 140},
                                               {140, 255, 255},
                                               {200, 120, 255},
                                               {255, 140, 190},
                                               {160, 210, 120}}};

// Labels past the sixth start over: label 7 takes index 6 % 6 = 0, the colour of label 1. The test
// for 0 and below must come first, since label - 1 would turn into a huge index.
cv::Scalar labelColour(std::int32_t label) {
  if (label <= 0) return kOffCopper;
  return kLabelColours[static_cast<std::size_t>(label - 1) % kLabelColours.size()];
}

// Maps panel pixels to picture pixels (fixed point) and draws.
class Canvas {
 public:
  // `origin` is the panel point that lands on the picture's top-left corner, and `image` must
  // already be enlarged by `zoom`.
  Canvas(cv::Mat image, cv::Point2f origin, float zoom)
      : image_(std::move(image)), origin_(origin), zoom_(zoom) {}

  cv::Mat& image() { return image_; }
  int lineWidth() const { return zoom_ >= 3 ? 2 : 1; }

  // With zoom 2 and origin x 10, panel x 12.5 becomes 2.5 * 2 * 8 = 40, which OpenCV reads as
  // picture pixel 5 because each drawing call is given kShift.
  cv::Point at(cv::Point2f panel) const {
    const float f = zoom_ * (1 << kShift);
    return {static_cast<int>(std::lround((panel.x - origin_.x) * f)),
            static_cast<int>(std::lround((panel.y - origin_.y) * f))};
  }

  // `offset` carries points stored relative to a window or region into panel pixels. Fewer than
  // two points draw nothing.
  void polyline(const Points& points, cv::Point2f offset, const cv::Scalar& colour,
                bool closed = false) {
    if (points.size() < 2) return;
    std::vector<cv::Point> mapped;
    mapped.reserve(points.size());
    for (const cv::Point2f& p : points) mapped.push_back(at(p + offset));
    cv::polylines(image_, mapped, closed, colour, lineWidth(), cv::LINE_AA, kShift);
  }

  void dot(cv::Point2f p, const cv::Scalar& colour) {
    // The radius needs the same fixed-point shift as the centre. It grows with the zoom: 1 picture
    // pixel at zoom 1, 4 at zoom 4.
    const int radius = std::max(1, static_cast<int>(zoom_)) << kShift;
    cv::circle(image_, at(p), radius, colour, cv::FILLED, cv::LINE_AA, kShift);
  }

  // `size` is the length of one arm in panel pixels, so a cross grows with the zoom while its line
  // width hardly does.
  void cross(cv::Point2f p, float size, const cv::Scalar& colour) {
    cv::line(image_, at(p - cv::Point2f(size, 0)), at(p + cv::Point2f(size, 0)), colour,
             lineWidth(), cv::LINE_AA, kShift);
    cv::line(image_, at(p - cv::Point2f(0, size)), at(p + cv::Point2f(0, size)), colour,
             lineWidth(), cv::LINE_AA, kShift);
  }

  void box(const cv::Rect2f& r, const cv::Scalar& colour) {
    cv::rectangle(image_, at(r.tl()), at(r.br()), colour, 1, cv::LINE_8, kShift);
  }

  // Small text just inside the top-left corner of a panel point.
  void text(const std::string& text, cv::Point2f panel, const cv::Scalar& colour) {
    // putText takes whole pixels and no shift, so the sub-pixel bits are divided away. Its point
    // is the bottom left of the text, hence the 10 pixels down to get the text inside the corner.
    const cv::Point corner = at(panel) / (1 << kShift);
    cv::putText(image_, text, corner + cv::Point(2, 10), cv::FONT_HERSHEY_PLAIN, 0.8, colour, 1,
                cv::LINE_AA);
  }

  bool sees(const cv::Rect2f& r) const {
    // The visible part in panel pixels: an 800 pixel wide picture at zoom 4 shows 200 of them.
    const cv::Rect2f view(origin_, cv::Size2f(static_cast<float>(image_.cols) / zoom_,
                                              static_cast<float>(image_.rows) / zoom_));
    // A box without width or height has no area in common with the view, so it counts as seen when
    // its corner lies inside.
    return (r & view).area() > 0 || view.contains(r.tl());
  }

 private:
  cv::Mat image_;
  cv::Point2f origin_;
  float zoom_;
};

Points positionsOf(const ScratchVector<ContourPoint>& points) {
  Points out;
  out.reserve(points.size());
  for (const ContourPoint& p : points) out.push_back(p.pos);
  return out;
}

// Outlines come out in the mask's own pixels, and the region's origin moves them to their place on
// the panel.
void drawRegionMasks(const ReferenceGeometry& geometry, Canvas& canvas) {
  for (const RegionMask& region : geometry.regionMasks) {
    if (region.mask.empty()) continue;
    for (const Points& outline : maskOutlines(region.mask)) {
      canvas.polyline(outline, cv::Point2f(region.origin), kRegionMask);
    }
  }
}

void drawRegionTemplates(const ReferenceGeometry& geometry, Canvas& canvas) {
  forEachPlacedTemplateOutline(geometry, [&](const Points& outline) {
    canvas.polyline(outline, {0, 0}, kRegionTemplate);
  });
}

// A window whose box is out of view is skipped together with its label, lines and control points.
// Lines and points are relative to the box's top-left corner.
void drawWindows(const ReferenceGeometry& geometry, bool labels, Canvas& canvas) {
  for (const WindowGeometry& window : geometry.windows) {
    if (!canvas.sees(window.roi)) continue;
    canvas.box(window.roi, kWindowBox);
    if (labels)
      canvas.text(std::to_string(static_cast<std::int32_t>(window.id)), window.roi.tl(),
                  kWindowLabel);
    const cv::Point2f offset = window.roi.tl();
    for (const ContourLine& line : window.lines.lines) {
      canvas.polyline(positionsOf(line.points), offset, labelColour(line.label));
    }
    for (const cv::Point2f& p : window.controlPoints) canvas.dot(p + offset, kControlPoint);
  }
}

void drawLineSet(const LineSet& set, cv::Point2f offset, const cv::Scalar& colour, Canvas& canvas) {
  for (const ContourLine& line : set.lines)
    canvas.polyline(positionsOf(line.points), offset, colour);
}

// Outline, rings and centre are all relative to the drill's box. The cross reaches half the radius
// each way, and a drill with no positive radius gets none.
void drawDrills(const ReferenceGeometry& geometry, Canvas& canvas) {
  for (const DrillGeometry& drill : geometry.drills) {
    const cv::Point2f offset = drill.roi.tl();
    drawLineSet(drill.outline, offset, kDrill, canvas);
    for (const DrillFeature& feature : drill.features) {
      drawLineSet(feature.ring, offset, kDrillRing, canvas);
    }
    if (drill.radius > 0) canvas.cross(drill.center + offset, drill.radius * 0.5f, kDrill);
  }
}

// Step points are already in panel pixels, so they take no offset.
void drawStepPoints(const ReferenceGeometry& geometry, Canvas& canvas) {
  for (const StepPoint& p : geometry.stepPoints) canvas.cross({p.x, p.y}, 4.0f, kStepPoint);
}

struct LegendRow {
  std::vector<cv::Scalar> colours;  // more than one: a family of colours
  const char* text;
};

constexpr int kRowHeight = 16;
const cv::Scalar kStripBackground(18, 18, 18);
const cv::Scalar kStripText(235, 235, 235);

// Returns the text height at which a further row would go: 20 + 11 * 16 = 196 for these rows.
// pictureSize's minimum height of 260 has to leave room for them and the scale bar, so a new row
// may need a larger one.
int drawLegend(cv::Mat& strip) {
  const std::vector<cv::Scalar> components(kLabelColours.begin(), kLabelColours.end());
  const std::vector<LegendRow> rows = {
      {{kWindowBox}, "window box"},
      {components, "contour line, a colour per component"},
      {{kOffCopper}, "contour line on no copper"},
      {{kControlPoint}, "control point"},
      {{kDrill}, "drill circle / slot outline"},
      {{kDrillRing}, "slot end circle"},
      {{kRegionMask}, "region mask outline"},
      {{kRegionTemplate}, "region template at its placements"},
      {{kStepPoint}, "step point"},
      {{kRaisedMark}, "marked area (mark > 0)"},
      {{kLoweredMark}, "marked area (mark < 0)"},
  };
  int y = 20;
  for (const LegendRow& row : rows) {
    // The 24 pixels of the sample are shared among the row's colours: six get 4 each, drawn 3
    // long, and a single one gets all 24. A row needs at least one colour, or this divides by
    // zero.
    const int step = 24 / static_cast<int>(row.colours.size());
    for (std::size_t i = 0; i < row.colours.size(); ++i) {
      const int x = 8 + step * static_cast<int>(i);
      cv::line(strip, {x, y - 4}, {x + std::max(step - 1, 2), y - 4}, row.colours[i], 2,
               cv::LINE_AA);
    }
    cv::putText(strip, row.text, {38, y}, cv::FONT_HERSHEY_SIMPLEX, 0.35, kStripText, 1,
                cv::LINE_AA);
    y += kRowHeight;
  }
  return y;
}

// A bar of the longest round length of panel pixels (1, 2 or 5 times a power
// of ten) that fits the strip at this zoom.
void drawScaleBar(cv::Mat& strip, int y, int zoom) {
  // The bar may take 300 - 40 = 260 pixels. At zoom 3, 200 and 100 would need 600 and 300, so 50
  // is chosen, 150 pixels long. The 1 stays if no candidate fits.
  int panelPixels = 1;
  for (int candidate : {200, 100, 50, 20, 10, 5, 2}) {
    if (candidate * zoom <= kLegendStripWidth - 40) {
      panelPixels = candidate;
      break;
    }
  }
  const int length = panelPixels * zoom;
  cv::line(strip, {8, y + 10}, {8 + length, y + 10}, kStripText, 2);
  cv::line(strip, {8, y + 5}, {8, y + 15}, kStripText, 1);
  cv::line(strip, {8 + length, y + 5}, {8 + length, y + 15}, kStripText, 1);
  cv::putText(strip, std::to_string(panelPixels) + " panel px", {8, y + 30},
              cv::FONT_HERSHEY_SIMPLEX, 0.35, kStripText, 1, cv::LINE_AA);
}

// The panel picture with the strip to its right.
cv::Mat withLegendStrip(const cv::Mat& panel, int zoom) {
  // The panel is already enlarged, so the size is asked for at zoom 1; passing the real zoom would
  // enlarge it twice. Below a panel shorter than the minimum height the strip's background shows.
  cv::Mat picture(pictureSize(panel.size(), RenderOptions{{}, 1, true, false}), panel.type(),
                  kStripBackground);
  panel.copyTo(picture(cv::Rect(cv::Point(), panel.size())));
  // This is a view into `picture`, not a copy: what is drawn on the strip lands in the picture,
  // with coordinates counted from the strip's left edge.
  cv::Mat strip = picture(cv::Rect(panel.cols, 0, kLegendStripWidth, picture.rows));
  const int y = drawLegend(strip);
  drawScaleBar(strip, y + 8, zoom);
  return picture;
}

// A region outline moved by `origin` and mapped by a 2 x 3 placement matrix.
Points placedOutline(const Points& outline, cv::Point origin, const cv::Mat& transform) {
  // Converted to double so that at<double> reads the matrix correctly whatever its element type.
  cv::Mat m;
  transform.convertTo(m, CV_64F);
  Points out;
  out.reserve(outline.size());
  for (const cv::Point2f& p : outline) {
    // The origin is added before the matrix is applied. With a matrix that only shifts x by 5,
    // point (1, 2) and origin (10, 20) give (16, 22).
    const double x = p.x + origin.x;
    const double y = p.y + origin.y;
    out.emplace_back(
        static_cast<float>(m.at<double>(0, 0) * x + m.at<double>(0, 1) * y + m.at<double>(0, 2)),
        static_cast<float>(m.at<double>(1, 0) * x + m.at<double>(1, 1) * y + m.at<double>(1, 2)));
  }
  return out;
}

}  // namespace

std::vector<Points> maskOutlines(const cv::Mat& mask) {
  std::vector<std::vector<cv::Point>> contours;
  // RETR_LIST returns the edges of holes as well as outer edges, and CHAIN_APPROX_SIMPLE keeps
  // just the end points of straight runs.
  cv::findContours(mask.clone(), contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
  std::vector<Points> outlines;
  for (const auto& contour : contours) {
    Points outline(contour.begin(), contour.end());
    // Closing here lets callers draw an open polyline. It also turns the one-point contour of a
    // single pixel into two points, which Canvas::polyline needs to draw it.
    outline.push_back(outline.front());
    outlines.push_back(std::move(outline));
  }
  return outlines;
}

cv::Mat panelBackground(const ReferenceSet& set, const cv::Rect& crop, int zoom, bool tintMarks) {
  const cv::Mat mask = set.panelImage.value(crop);
  cv::Mat picture(mask.size(), CV_8UC3, kLaminate);
  // Non-zero pixels of the panel image become copper; the others keep the laminate colour.
  picture.setTo(kCopper, mask);
  const cv::Mat& values = set.geometry.valueImage;
  // A value image of another size, such as an empty one, cannot be cropped alike, so the tint is
  // left out.
  if (tintMarks && values.size() == set.panelImage.value.size()) {
    const cv::Mat v = values(crop);
    cv::Mat tint = picture.clone();
    // 128 is the unmarked value. Pixels that have it are the same in both pictures, so the blend
    // leaves their colour alone, while raised copper goes from green 100 to 0.7 * 100 + 0.3 * 170
    // = 121.
    tint.setTo(kRaisedMark, v > 128);
    tint.setTo(kLoweredMark, v < 128);
    cv::addWeighted(picture, 0.7, tint, 0.3, 0, picture);
  }
  if (zoom == 1) return picture;
  cv::Mat scaled;
  // Nearest neighbour turns each panel pixel into a plain zoom by zoom block and mixes no new
  // colours at the edges.
  cv::resize(picture, scaled, cv::Size(), zoom, zoom, cv::INTER_NEAREST);
  return scaled;
}

void forEachPlacedTemplateOutline(const ReferenceGeometry& geometry,
                                  const std::function<void(const Points&)>& use) {
  for (const RegionTemplate& region : geometry.regionTemplates) {
    if (region.mask.empty()) continue;
    // The outlines are traced once per region and reused for each of its placements.
    const std::vector<Points> outlines = maskOutlines(region.mask);
    for (const Placement& placement : region.placements) {
      // placedOutline reads fixed rows and columns, so a matrix of another shape must not reach
      // it.
      if (placement.transform.rows != 2 || placement.transform.cols != 3) continue;
      for (const Points& outline : outlines) {
        use(placedOutline(outline, region.origin, placement.transform));
      }
    }
  }
}

cv::Size pictureSize(cv::Size crop, const RenderOptions& options) {
  // The same limits as in renderReferenceSet; if they differed, this size would no longer match
  // the picture drawn. A 100 x 50 crop at zoom 2 with the legend gives 500 x 260.
  const int zoom = std::clamp(options.zoom, 1, 16);
  cv::Size size(crop.width * zoom, crop.height * zoom);
  if (options.legend) {
    size.width += kLegendStripWidth;
    size.height = std::max(size.height, 260);
  }
  return size;
}

cv::Mat renderReferenceSet(const ReferenceSet& set, const RenderOptions& options) {
  const cv::Rect whole(cv::Point(), set.panelImage.value.size());
  // A crop reaching past the panel is cut to it. The emptiness test looks at the crop as given,
  // before the cut.
  const cv::Rect crop = options.crop.empty() ? whole : (options.crop & whole);
  const int zoom = std::clamp(options.zoom, 1, 16);
  Canvas canvas(panelBackground(set, crop, zoom, true), cv::Point2f(crop.tl()),
                static_cast<float>(zoom));
  const ReferenceGeometry& geometry = set.geometry;
  drawRegionMasks(geometry, canvas);
  drawRegionTemplates(geometry, canvas);
  drawWindows(geometry, options.labels, canvas);
  drawDrills(geometry, canvas);
  drawStepPoints(geometry, canvas);
  // Without the legend the picture is exactly the crop times the zoom.
  if (!options.legend) return canvas.image();
  return withLegendStrip(canvas.image(), zoom);
}

}  // namespace pcb::tool
