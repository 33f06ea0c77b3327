/*
 * Registers the Python view classes of the reference geometry: contour lines, windows, drills,
 * regions and the record that holds them. The binders chain calls on a RecordBinding, where
 * field() exposes a member under a Python name and computed() exposes the result of a function
 * that receives the Node. Window contents are stored relative to their roi, so panelPoints adds
 * the roi corner for the two panel entries, while windowRois and windowIds gather values of all
 * windows into one array. bindGeometryRecords runs the binders and registers ReferenceGeometry
 * last.
 */
#include <sstream>
#include <string>

#include "RecordBinding.h"
#include "RecordBindings.h"
#include "geometry/ReferenceGeometry.h"

namespace pcb::python {
namespace {

std::string shortNumber(float value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

// Both overloads return the address of x, and panelPoints reads y as the float after it. A new
// point type needs an overload here and must keep x and y adjacent.
const float* positionOf(const ContourPoint& point) { return &point.pos.x; }
const float* positionOf(const cv::Point2f& point) { return &point.x; }

// float32 (n, 2) copies of `points` moved by `offset`: a record's frame into
// panel pixels, added in single precision as the tool's export adds them.
template <class Point>
py::array panelPoints(const ScratchVector<Point>& points, cv::Point2f offset) {
  // NumPy allocates this array, so the result does not depend on the record's memory. Without
  // points the shape is (0, 2), which still has both columns.
  py::array_t<float> moved({static_cast<py::ssize_t>(points.size()), py::ssize_t{2}});
  auto rows = moved.mutable_unchecked<2>();
  for (std::size_t i = 0; i < points.size(); ++i) {
    const float* xy = positionOf(points[i]);
    // With the roi corner at (176, 784), a stored point (10.5, 20) becomes (186.5, 804).
    rows(i, 0) = xy[0] + offset.x;
    rows(i, 1) = xy[1] + offset.y;
  }
  // The return type is the base class py::array, so the move hands the reference over instead of
  // adding a second one.
  return std::move(moved);
}

// "id=317 roi=(176,784,64,64) lines=1": the id as messages show it, the
// roi's numbers in their shortest form.
std::string describeWindow(const WindowGeometry& window) {
  const cv::Rect2f& roi = window.roi;
  // The cast shows a 32-bit id with its top bit set as a negative number: 4294967295 prints as -1,
  // while window_ids returns it unsigned.
  return "id=" + std::to_string(static_cast<std::int32_t>(window.id)) + " roi=(" +
         shortNumber(roi.x) + "," + shortNumber(roi.y) + "," + shortNumber(roi.width) + "," +
         shortNumber(roi.height) + ") lines=" + std::to_string(window.lines.lines.size());
}

// The two computed entries pass the node's origin along with the points, unlike points_panel,
// which works from the values alone and builds separate copies.
void bindLines(py::module_& m) {
  using X = ContourLine;
  RecordBinding<X>(m, "ContourLine",
                   "A polyline resampled to an even step of 1.5 pixels, in the frame of its "
                   "record: relative to the top-left corner of the window's or drill record's "
                   "roi (WindowGeometry.points_panel gives a window's lines in panel pixels).")
      .computed(
          "points",
          [](const Node<X>& line) { return contourPositions(line.origin(), line.get().points); },
          "numpy.ndarray",
          "float32 (n, 2): the point positions relative to the record's roi origin; a "
          "closed line repeats its first point")
      .computed(
          "tangents",
          [](const Node<X>& line) { return contourTangents(line.origin(), line.get().points); },
          "numpy.ndarray", "float32 (n, 2): the unit tangent at each point")
      .field("length", &X::length, "sum of the steps")
      .field("max_step", &X::maxStep, "longest step")
      .field("index", &X::index, "position within its set")
      .field("label", &X::label,
             "window lines: the panel-image component under most of the points, 1 to 255 within "
             "the window's region; 0 when no point lies on copper (or the region leaves the "
             "panel image). Lines of other records keep -1.")
      .field("part_flag", &X::partFlag)
      .field("spare_flag", &X::spareFlag)
      .field("positions", &X::positions,
             "places on the line: structured array of (segment int32, t float32)")
      .field("triples", &X::triples);
  RecordBinding<PositionTriple>(m, "PositionTriple", "Three places on a line with a value.")
      .field("a", &PositionTriple::a, "(segment, t)")
      .field("b", &PositionTriple::b, "(segment, t)")
      .field("c", &PositionTriple::c, "(segment, t)")
      .field("value", &PositionTriple::value, "copied from the source item");
  // count is a stored member and not the size of lines; describeWindow takes the number it prints
  // from lines.size().
  RecordBinding<LineSet>(m, "LineSet", "A set of contour lines.")
      .field("lines", &LineSet::lines)
      .field("count", &LineSet::count, "number of lines created into the set")
      .field("kind", &LineSet::kind)
      .field("spare", &LineSet::spare)
      .field("flag", &LineSet::flag);
}

void bindWindows(py::module_& m) {
  using F = WindowFeature;
  // The class text promises memory order to Python readers, so a new member belongs at its place
  // in the record and not at the end of the chain.
  RecordBinding<F>(m, "WindowFeature", "A window feature, its members in memory order.")
      .field("header", &F::header)
      .field("boundary", &F::boundary)
      .field("center", &F::center)
      .field("size", &F::size)
      .field("polygons", &F::polygons)
      .field("words_a", &F::wordsA)
      .field("words_b", &F::wordsB)
      .field("spare_polygons", &F::sparePolygons, "always empty after decoding")
      .field("corners", &F::corners)
      .field("width", &F::width)
      .field("code", &F::code)
      .field("pair", &F::pair, "stored as read")
      .field("polygons_b", &F::polygonsB)
      .field("block", &F::block, "stored as read")
      .field("polygons_c", &F::polygonsC)
      .field("words_c", &F::wordsC)
      .field("trail", &F::trail);
  using W = WindowGeometry;
  // The field() entries give the stored, roi-relative values; only the two computed panel entries
  // add the roi corner.
  RecordBinding<W>(m, "WindowGeometry",
                   "One inspection window. `roi` is in panel-image pixels; the features, lines "
                   "and control points are relative to the roi's top-left corner (panel pixel = "
                   "point + (roi x, roi y)); `points_panel` and `control_points_panel` give them "
                   "in panel pixels, as the tool's export does.")
      .field("id", &W::id)
      .field("second", &W::second)
      .field("roi", &W::roi, "(x, y, w, h) in panel pixels: the window's box times the scale")
      .field("features", &W::features, "relative to the roi origin")
      .field("lines", &W::lines, "one line per window part, in part order")
      .field("control_points", &W::controlPoints,
             "float32 (n, 2), of all parts in order, relative to the roi origin")
      .field("extra_list", &W::extraList, "24-byte entries; nothing fills one")
      .computed(
          "points_panel",
          [](const Node<W>& view) {
            const W& window = view.get();
            py::list lines;
            // Lines differ in length and could not share one rectangular array, so each gets its
            // own array in a Python list. A window without lines gives an empty list.
            for (const ContourLine& line : window.lines.lines) {
              lines.append(panelPoints(line.points, window.roi.tl()));
            }
            return lines;
          },
          "list[numpy.ndarray]",
          "the points of each line (lines.lines order) in panel pixels: float32 (n, 2) copies")
      .computed(
          "control_points_panel",
          [](const Node<W>& view) {
            const W& window = view.get();
            return panelPoints(window.controlPoints, window.roi.tl());
          },
          "numpy.ndarray", "control_points in panel pixels: a float32 (n, 2) copy")
      .describedAs(describeWindow);
}

void bindDrills(py::module_& m) {
  using F = DrillFeature;
  RecordBinding<F>(m, "DrillFeature", "A circle item of a drill class, in the class's roi.")
      .field("kind", &F::kind, "0 for a circle item")
      .field("center", &F::center)
      .field("radius", &F::radius, "pixels")
      .field("ring", &F::ring, "the closed circle polygon")
      .field("traces", &F::traces);
  using D = DrillGeometry;
  // Drills have no computed panel entry as windows do, so a caller adds the roi's x and y itself:
  // a feature centre (32, 32) in a roi at (100, 200) is panel pixel (132, 232).
  RecordBinding<D>(m, "DrillGeometry",
                   "One drill group or drill class in panel pixels; lines, centres and "
                   "features are in the coordinates of `roi`.")
      .field("id", &D::id)
      .field("roi", &D::roi, "(x, y, w, h) in panel pixels")
      .field("center", &D::center, "drill groups only")
      .field("radius", &D::radius, "drill groups only, pixels")
      .field("outline", &D::outline, "drill groups: the circle; classes: the traced outline")
      .field("trace_set1", &D::traceSet1)
      .field("trace_set2", &D::traceSet2)
      .field("features", &D::features, "classes: one per circle item");
}

void bindRegions(py::module_& m) {
  // The origin places the mask directly on the panel: with origin (100, 50), the mask pixel in
  // column 3, row 2 is panel pixel (103, 52).
  RecordBinding<RegionMask>(m, "RegionMask", "The mask of one region group, clipped to the panel.")
      .field("origin", &RegionMask::origin, "panel pixel of the mask's top-left pixel")
      .field("mask", &RegionMask::mask, "uint8: 255 inside the group");
  RecordBinding<Placement>(m, "Placement", "Where one node of the panel tree places a region.")
      .field("kind", &Placement::kind)
      .field("transform", &Placement::transform, "the node's affine transform");
  // Here the origin is in the region's own frame and not on the panel. Getting to the panel also
  // takes the transform of a placement, so one mask can serve several places.
  RecordBinding<RegionTemplate>(m, "RegionTemplate", "One named region of the panel tree.")
      .field("origin", &RegionTemplate::origin, "top-left pixel of `mask` in the region's frame")
      .field("mask", &RegionTemplate::mask, "uint8: 255 inside the region's polygons")
      .field("name", &RegionTemplate::name)
      .field("placements", &RegionTemplate::placements, "in visiting order");
  RecordBinding<StepPoint>(m, "StepPoint", "One step point of the step-and-repeat layout.")
      .field("kind", &StepPoint::kind)
      .field("x", &StepPoint::x)
      .field("y", &StepPoint::y)
      .field("extra", &StepPoint::extra);
}

// Copies the rois into one float32 array, row i for windows[i], so a caller need not visit the
// windows one by one. No windows gives shape (0, 4).
py::array windowRois(const Node<ReferenceGeometry>& view) {
  const ScratchVector<WindowGeometry>& windows = view.get().windows;
  py::array_t<float> rois({static_cast<py::ssize_t>(windows.size()), py::ssize_t{4}});
  auto rows = rois.mutable_unchecked<2>();
  for (std::size_t i = 0; i < windows.size(); ++i) {
    const cv::Rect2f& roi = windows[i].roi;
    rows(i, 0) = roi.x;
    rows(i, 1) = roi.y;
    rows(i, 2) = roi.width;
    rows(i, 3) = roi.height;
  }
  return std::move(rois);
}

// Element i belongs to the same window as row i of windowRois, because both walk the windows from
// the start; keep the two loops in step if either ever skips a window.
py::array windowIds(const Node<ReferenceGeometry>& view) {
  const ScratchVector<WindowGeometry>& windows = view.get().windows;
  py::array_t<std::uint32_t> ids(static_cast<py::ssize_t>(windows.size()));
  auto out = ids.mutable_unchecked<1>();
  for (std::size_t i = 0; i < windows.size(); ++i) out(i) = windows[i].id;
  return std::move(ids);
}

}  // namespace

// The module start-up calls this before bindFacades, so that the facade signatures can name these
// classes. pybind11 rejects a second registration of the same type, so a record belongs in one
// binder only.
void bindGeometryRecords(py::module_& m) {
  bindLines(m);
  bindWindows(m);
  bindDrills(m);
  bindRegions(m);
  using G = ReferenceGeometry;
  RecordBinding<G>(m, "ReferenceGeometry",
                   "The reference set in panel-image pixels; windows and drills hold their "
                   "contents relative to their roi's top-left corner.")
      .field("stamp", &G::stamp)
      .field("scale", &G::scale, "pixels per reference unit")
      .field("scale_per_mm", &G::scalePerMm, "scale / 25.4")
      .field("region_masks", &G::regionMasks, "one per region group")
      .field("value_image", &G::valueImage,
             "uint8, panel size: 128, or 128 + mark inside a marked polyline")
      .field("region_templates", &G::regionTemplates)
      .field("windows", &G::windows, "one per reference window")
      .field("drills", &G::drills, "drill groups, then drill classes")
      .field("step_points", &G::stepPoints, "all groups concatenated, scaled")
      .field("step_polygons", &G::stepPolygons, "float32 (n, 2) each")
      .computed("window_rois", windowRois, "numpy.ndarray",
                "float32 (N, 4): the roi (x, y, w, h) of every window, in panel pixels; a copy")
      .computed("window_ids", windowIds, "numpy.ndarray",
                "uint32 (N,): the id of every window, in window order; a copy");
}

}  // namespace pcb::python
