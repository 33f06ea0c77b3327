/*
 * Builds a synthetic panel from one scale number and writes it out as reference folders. A Layout
 * fixes the grid, and the shapes, windows, drills and drawings of a cell are derived from its
 * index through a hash, so separate jobs can recompute the same cell without sharing it. Order
 * matters in buildSampleBoard: the panel's marked areas must exist before the critical image is
 * drawn, and the panel image and drill centres must be finished before targets are cut from them.
 * The finished records are then turned into byte streams, which writeSampleReferenceFolders
 * encodes as PNG images next to the two drawn ones.
 */
#include "SampleBoard.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <stdexcept>

#include "JobThreads.h"
#include "reference/ReferenceFiles.h"
#include "reference/records/ReferenceWindow.h"

namespace pcb {

namespace {

using Polygon = std::vector<cv::Point2f>;

// Geometry is kept in reference units and multiplied by this just before it becomes pixels, so a
// 32-unit cell is 64 pixels wide.
constexpr float kPixelsPerUnit = 2.0f;
constexpr float kCell = 32.0f;  // reference units per cell side
constexpr float kMargin = 24.0f;
constexpr float kGap = 16.0f;  // between units
constexpr int kBaseCellsX = 15;
constexpr int kBaseCellsY = 10;
constexpr int kUnitsX = 2;
constexpr int kUnitsY = 2;
// Caps the cells along a unit's side at four times the base. From scale 16 on the panel keeps its
// size and further windows go into more copies per cell.
constexpr int kMaxGrowth = 4;
constexpr std::size_t kWindowsPerScale = 600;
constexpr std::uint8_t kLaminate = 60;
constexpr std::uint8_t kCopper = 190;
constexpr std::uint8_t kHole = 15;
constexpr float kPi = 3.14159265f;
constexpr float kFiducialRadius = 5.0f;

// A value in [0, 1) that depends only on (a, b): splitmix64 of their mix.
float hashUnit(std::uint64_t a, std::uint64_t b) {
  // The arithmetic is unsigned and wraps by design. Changing a constant or a shift here changes
  // the content of the whole board.
  std::uint64_t z = a * 0x9E3779B97F4A7C15ull + b + 0x632BE59BD9B4E019ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The shift leaves 24 bits, as many as a float's significand holds, so the conversion is exact
  // and the quotient stays below 1 without rounding up to it.
  return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

// Maps the hash linearly onto the range from low to high. Callers pass the cell as `a` and a
// number for the property as `b`; two properties sharing a number for the same cell would move
// together.
float hashRange(std::uint64_t a, std::uint64_t b, float low, float high) {
  return low + (high - low) * hashUnit(a, b);
}

// Cells are numbered unit after unit, and row by row inside a unit. Window ids, drills and
// drawings rely on this one numbering to find the same cell.
struct Layout {
  int cellsX = 0;  // per unit
  int cellsY = 0;
  int windowsPerCell = 1;
  std::size_t windowCount = 0;
  float unitWidth = 0.0f;
  float unitHeight = 0.0f;
  float panelWidth = 0.0f;
  float panelHeight = 0.0f;

  std::size_t cellsPerUnit() const { return static_cast<std::size_t>(cellsX) * cellsY; }
  std::size_t cellCount() const { return cellsPerUnit() * kUnitsX * kUnitsY; }
  cv::Point2f unitOrigin(int unit) const {
    // At scale 1 a unit measures 480 by 320, so unit 3 (column 1, row 1) starts at 24 + 496 = 520
    // and 24 + 336 = 360.
    return {kMargin + static_cast<float>(unit % kUnitsX) * (unitWidth + kGap),
            kMargin + static_cast<float>(unit / kUnitsX) * (unitHeight + kGap)};
  }
  int unitOf(std::size_t cell) const { return static_cast<int>(cell / cellsPerUnit()); }
  cv::Point2f cellOrigin(std::size_t cell) const {
    // At scale 1, with 150 cells per unit, cell 167 is local cell 17 of unit 1: column 2, row 1.
    // Its origin is (520 + 64, 24 + 32) = (584, 56).
    const std::size_t local = cell % cellsPerUnit();
    return unitOrigin(unitOf(cell)) + cv::Point2f(static_cast<float>(local % cellsX) * kCell,
                                                  static_cast<float>(local / cellsX) * kCell);
  }
  // Rounds up so that a fractional size would not cut off the last pixel. Scale 1 gives 1024 by
  // 704 units, hence 2048 by 1408 pixels.
  cv::Size panelPixels() const {
    return {static_cast<int>(std::ceil(panelWidth * kPixelsPerUnit)),
            static_cast<int>(std::ceil(panelHeight * kPixelsPerUnit))};
  }
};

Layout makeLayout(int scale) {
  Layout layout;
  // Cells grow with the square of this factor, so taking the root lets the cell count follow the
  // scale. Scale 4 gives growth 2 and 2400 cells for 2400 windows; scale 2 stays at growth 1 with
  // 600 cells for 1200 windows.
  const int growth =
      std::clamp(static_cast<int>(std::sqrt(static_cast<double>(scale))), 1, kMaxGrowth);
  layout.cellsX = kBaseCellsX * growth;
  layout.cellsY = kBaseCellsY * growth;
  layout.windowCount = kWindowsPerScale * static_cast<std::size_t>(scale);
  // Rounds up so that the cells have room for the full window count; the last cells may then carry
  // none. Scale 5 has 3000 windows on 2400 cells, so two per cell, and cells from 1500 on go
  // without.
  layout.windowsPerCell =
      static_cast<int>((layout.windowCount + layout.cellCount() - 1) / layout.cellCount());
  layout.unitWidth = static_cast<float>(layout.cellsX) * kCell;
  layout.unitHeight = static_cast<float>(layout.cellsY) * kCell;
  layout.panelWidth = 2 * kMargin + kUnitsX * layout.unitWidth + (kUnitsX - 1) * kGap;
  layout.panelHeight = 2 * kMargin + kUnitsY * layout.unitHeight + (kUnitsY - 1) * kGap;
  return layout;
}

// --- Shapes, all closed (last point repeats the first), in reference units.

void closePolygon(Polygon& polygon) { polygon.push_back(polygon.front()); }

// The wobble modulates the radius three times per turn, giving a slightly three-lobed outline:
// radius 5 with wobble 0.06 runs between 4.7 and 5.3. The result has `points` + 1 vertices because
// of the closing one.
Polygon circlePolygon(cv::Point2f centre, float radius, int points, float wobble = 0.0f,
                      float phase = 0.0f) {
  Polygon polygon;
  for (int i = 0; i < points; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(points);
    const float r = radius * (1.0f + wobble * std::sin(3 * a + phase));
    polygon.emplace_back(centre.x + r * std::cos(a), centre.y + r * std::sin(a));
  }
  closePolygon(polygon);
  return polygon;
}

// A horizontal slot: two half circles joined by straight sides.
Polygon stadiumPolygon(cv::Point2f centre, float halfLength, float radius) {
  Polygon polygon;
  constexpr int kArcPoints = 12;
  for (int side = 0; side < 2; ++side) {
    const float cx = centre.x + (side == 0 ? halfLength : -halfLength);
    for (int i = 0; i <= kArcPoints; ++i) {
      // Side 0 sweeps from -90 to 90 degrees about the right centre, side 1 from 90 to 270 about
      // the left one. The straight sides come from joining the end of one arc to the start of the
      // next, so the order of the sides matters.
      const float a =
          -kPi / 2 + kPi * (static_cast<float>(side) + static_cast<float>(i) / kArcPoints);
      polygon.emplace_back(cx + radius * std::cos(a), centre.y + radius * std::sin(a));
    }
  }
  closePolygon(polygon);
  return polygon;
}

// Returns 19 points and leaves the line open, unlike the outlines, because bandPolygon needs two
// distinct ends to put its caps on.
Polygon sineCentreline(float x0, float x1, float y, float amplitude, float cycles, float phase) {
  constexpr int kSamples = 18;
  Polygon line;
  for (int i = 0; i <= kSamples; ++i) {
    const float t = static_cast<float>(i) / kSamples;
    line.emplace_back(x0 + (x1 - x0) * t, y + amplitude * std::sin(phase + 2 * kPi * cycles * t));
  }
  return line;
}

cv::Point2f unit(cv::Point2f d) {
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  // Coinciding points have no direction; the fallback to (1, 0) avoids a division by zero and
  // still gives the band a usable normal.
  return length > 0 ? d * (1.0f / length) : cv::Point2f(1, 0);
}

// The outline of a trace of half width `w` along `centre`, with round ends.
Polygon bandPolygon(const Polygon& centre, float w) {
  // Walks along one side, around the far cap, back along the other side and around the near cap,
  // so the vertices form one loop. `centre` must not be empty, since its first and last points are
  // read. A 19-point line gives 2 * 19 + 2 * 5 + 1 = 49 vertices.
  constexpr int kCapSteps = 6;
  const std::size_t n = centre.size();
  std::vector<cv::Point2f> tangents(n);
  for (std::size_t i = 0; i < n; ++i) {
    // Takes the direction from the previous to the next point. Clamping the indices at both ends
    // turns this into the difference to the one neighbour there is.
    tangents[i] = unit(centre[std::min(i + 1, n - 1)] - centre[i == 0 ? 0 : i - 1]);
  }
  const auto normal = [](cv::Point2f t) { return cv::Point2f(-t.y, t.x); };
  Polygon polygon;
  for (std::size_t i = 0; i < n; ++i) polygon.push_back(centre[i] + w * normal(tangents[i]));
  // Runs from 1 to 5 because steps 0 and 6 would repeat the end points of the two sides. The angle
  // turns the offset from the normal through the tangent to the opposite normal, so the cap bulges
  // outwards.
  for (int k = 1; k < kCapSteps; ++k) {
    const float a = kPi * static_cast<float>(k) / kCapSteps;
    polygon.push_back(centre[n - 1] +
                      w * (std::cos(a) * normal(tangents[n - 1]) + std::sin(a) * tangents[n - 1]));
  }
  // The test precedes the decrement, so the body sees n - 1 down to 0 and the unsigned index is
  // not used after wrapping.
  for (std::size_t i = n; i-- > 0;) polygon.push_back(centre[i] - w * normal(tangents[i]));
  // The same half turn with the sign reversed: it starts at the minus side where the loop above
  // ended, bulges against the tangent and arrives at the first vertex's side.
  for (int k = 1; k < kCapSteps; ++k) {
    const float a = kPi * static_cast<float>(k) / kCapSteps;
    polygon.push_back(centre[0] -
                      w * (std::cos(a) * normal(tangents[0]) + std::sin(a) * tangents[0]));
  }
  closePolygon(polygon);
  return polygon;
}

Polygon rectanglePolygon(float x, float y, float width, float height) {
  return {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}, {x, y}};
}

Polygon shifted(const Polygon& polygon, cv::Point2f by) {
  Polygon out;
  out.reserve(polygon.size());
  for (const cv::Point2f& p : polygon) out.push_back(p + by);
  return out;
}

// --- Cells.

enum class CellKind : std::uint32_t { Trace = 1, PadAndTrace = 2, DrilledPad = 3, SlottedPad = 4 };

// What one cell holds, in panel reference units.
struct CellArt {
  // The order of `edges` is a contract: the pad or trace outline comes first and, for drilled and
  // slotted pads, the hole comes last. Windows and drills take front() and back() on that basis.
  CellKind kind = CellKind::Trace;
  std::vector<Polygon> edges;  // copper outlines, then hole outlines: the window parts
  // Index of the first hole in `edges`. The drawing functions use it to choose between the copper
  // and the hole gray value.
  std::size_t copperCount = 0;
  Polygon centreline;  // of the cell's trace; empty for a slotted pad
};

// The thresholds are cumulative: 12% drilled pads, 6% slotted pads, 40% pads with a trace and the
// remaining 42% plain traces. A hash of 0.15 fails the first test and passes the second, so it
// gives a slotted pad.
CellKind cellKind(std::size_t cell) {
  const float h = hashUnit(cell, 1);
  if (h < 0.12f) return CellKind::DrilledPad;
  if (h < 0.18f) return CellKind::SlottedPad;
  if (h < 0.58f) return CellKind::PadAndTrace;
  return CellKind::Trace;
}

// Depends on its arguments alone. The window, drawing and drill jobs call it separately for the
// same cell and must get identical shapes, so no state or running random generator may enter here.
CellArt makeCellArt(std::size_t cell, cv::Point2f origin) {
  CellArt art;
  art.kind = cellKind(cell);
  const cv::Point2f middle = origin + cv::Point2f(kCell / 2, kCell / 2 + hashRange(cell, 2, -3, 3));
  const float phase = hashRange(cell, 3, 0, 2 * kPi);
  switch (art.kind) {
    case CellKind::Trace:
      // The ranges keep the trace inside its 32-unit cell. Vertically the worst case is 3 for the
      // shifted middle, 5 for the amplitude and 3.5 for the half width, 11.5 from the cell's
      // centre line; horizontally the round ends reach from 0.5 to 31.5.
      art.centreline =
          sineCentreline(origin.x + 4, origin.x + 28, middle.y, hashRange(cell, 4, 1.5f, 5.0f),
                         hashRange(cell, 5, 0.5f, 1.5f), phase);
      art.edges.push_back(bandPolygon(art.centreline, hashRange(cell, 6, 2.0f, 3.5f)));
      art.copperCount = 1;
      break;
    case CellKind::PadAndTrace:
      art.edges.push_back(circlePolygon({origin.x + 9, middle.y}, hashRange(cell, 7, 4.0f, 5.5f),
                                        40, 0.06f, phase));
      // The pad ends at 9 + 5.5 * 1.06 = 14.83 at most and the trace's round end starts at 19 -
      // 2.5 = 16.5 at the least, so a gap stays between the two.
      art.centreline = sineCentreline(origin.x + 19, origin.x + 29, middle.y,
                                      hashRange(cell, 4, 0.5f, 2.0f), 0.75f, phase);
      art.edges.push_back(bandPolygon(art.centreline, hashRange(cell, 6, 1.5f, 2.5f)));
      art.copperCount = 2;
      break;
    case CellKind::DrilledPad:
      art.edges.push_back(circlePolygon(middle, 7.5f, 48));
      // The trace starts 5 units from the centre, inside the 7.5-unit pad, so both merge into one
      // piece of copper when filled. Its round end reaches into the hole, which therefore has to
      // be drawn after it.
      art.centreline = sineCentreline(middle.x + 5, origin.x + 30, middle.y, 1.0f, 0.5f, phase);
      art.edges.push_back(bandPolygon(art.centreline, 2.0f));
      art.edges.push_back(circlePolygon(middle, 3.5f, 24));
      art.copperCount = 2;
      break;
    case CellKind::SlottedPad:
      art.edges.push_back(stadiumPolygon(middle, 6.0f, 6.0f));
      art.edges.push_back(stadiumPolygon(middle, 6.0f, 2.5f));
      art.copperCount = 1;
      break;
  }
  return art;
}

// Starts from the first vertex, so the polygon must not be empty.
cv::Rect2f boundsOf(const Polygon& polygon) {
  cv::Point2f low = polygon.front();
  cv::Point2f high = polygon.front();
  for (const cv::Point2f& p : polygon) {
    low = {std::min(low.x, p.x), std::min(low.y, p.y)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y)};
  }
  return cv::Rect2f(low, high);
}

// This is the mean of the vertices, not the centroid of the area, so it depends on how the points
// are spaced. An empty polygon is not allowed.
cv::Point2f centreOf(const Polygon& polygon) {
  cv::Point2f sum(0, 0);
  for (const cv::Point2f& p : polygon) sum += p;
  return sum * (1.0f / static_cast<float>(polygon.size()));
}

// --- Windows.

ScratchVector<cv::Point2f> toScratch(const Polygon& points) {
  return ScratchVector<cv::Point2f>(points.begin(), points.end());
}

// Expects a closed outline in window coordinates. One of 41 points yields control points from
// indices 0, 5, ... 35 and then the first point again, nine in total.
WindowPart makePart(const Polygon& edge, std::uint32_t value) {
  WindowPart part;
  part.partFlag = 1;
  part.contour = toScratch(edge);
  // Every fifth vertex, and the closing point the station writes (the loader drops it).
  for (std::size_t i = 0; i + 1 < edge.size(); i += 5) part.controlPoints.push_back(edge[i]);
  part.controlPoints.push_back(edge.front());
  PartItem item;
  item.value = value;
  // Reads up to index 7, so an outline needs at least eight points. The shortest one made here,
  // the 24-step hole, has 25.
  item.points = toScratch({edge[1], edge[4], edge[7]});
  part.items.push_back(std::move(item));
  return part;
}

WindowFeature makeFeature(const CellArt& art, const Polygon& firstEdge, std::uint32_t cell,
                          std::uint32_t copy, cv::Point2f offset) {
  // `firstEdge` has already been moved into window coordinates, while `art` is still in panel
  // units; whatever is taken from `art` must be shifted by `offset` here.
  WindowFeature feature;
  feature.header = {static_cast<std::uint32_t>(art.kind), copy, 4};
  const cv::Rect2f box = boundsOf(firstEdge);
  feature.boundary = toScratch(rectanglePolygon(box.x, box.y, box.width, box.height));
  feature.center = centreOf(firstEdge);
  feature.size = std::max(box.width, box.height);
  feature.polygons.push_back(toScratch(firstEdge));
  feature.wordsA = {cell};
  // Four corners without a closing point, unlike the five-point boundary above: top left, top
  // right, bottom right, bottom left, with y pointing down.
  feature.corners =
      toScratch({box.tl(), {box.x + box.width, box.y}, box.br(), {box.x, box.y + box.height}});
  feature.width = box.height;
  feature.code = static_cast<std::uint32_t>(art.kind);
  // A slotted pad has no centreline, so its trail comes out empty.
  feature.trail = toScratch(shifted(art.centreline, offset));
  return feature;
}

// Window `copy` of a cell: the cell's box, inset a little more for every
// further copy (in a cycle, so that a box never drops below 13 units), with
// the cell's edges in window coordinates.
ReferenceWindow makeWindow(const CellArt& art, cv::Point2f cellOrigin, std::size_t cell, int copy,
                           std::uint32_t id, std::uint32_t unitIndex) {
  // Copy 19 is inset by 9.5 on each side, which leaves 32 - 19 = 13 units. Copy 20 starts again
  // with the full cell, so it has the same box as copy 0 and differs by its id and copy number.
  const float inset = 0.5f * static_cast<float>(copy % 20);
  ReferenceWindow window;
  window.id = id;
  window.second = unitIndex;
  window.roi =
      cv::Rect2f(cellOrigin.x + inset, cellOrigin.y + inset, kCell - 2 * inset, kCell - 2 * inset);
  // Moves the box's top left to (0, 0). The edges are shifted but not clipped, so with a large
  // inset they can reach beyond the box or have negative coordinates.
  const cv::Point2f offset = -window.roi.tl();
  for (std::size_t i = 0; i < art.edges.size(); ++i) {
    window.parts.push_back(
        makePart(shifted(art.edges[i], offset), static_cast<std::uint32_t>(i + 1)));
  }
  window.features.push_back(makeFeature(art, shifted(art.edges.front(), offset),
                                        static_cast<std::uint32_t>(cell),
                                        static_cast<std::uint32_t>(copy), offset));
  return window;
}

// --- Drawing, in panel pixels with sub-pixel precision.

constexpr int kShift = 4;

std::vector<cv::Point> toPixels(const Polygon& polygon) {
  std::vector<cv::Point> points;
  points.reserve(polygon.size());
  // Coordinates become integers in sixteenths of a pixel, 32 steps per unit: 10.3 units become
  // 330, which is pixel 20.625. The same kShift has to be passed to fillPoly, or the shapes are
  // scaled wrongly.
  const float f = kPixelsPerUnit * (1 << kShift);
  for (const cv::Point2f& p : polygon) {
    points.emplace_back(static_cast<int>(std::lround(p.x * f)),
                        static_cast<int>(std::lround(p.y * f)));
  }
  return points;
}

void fill(cv::Mat& image, const Polygon& polygon, std::uint8_t value) {
  const std::vector<std::vector<cv::Point>> polygons{toPixels(polygon)};
  cv::fillPoly(image, polygons, cv::Scalar(value), cv::LINE_AA, kShift);
}

void drawPanelCell(const CellArt& art, cv::Mat& panel) {
  // Later shapes overwrite earlier ones, so the order of the edges cuts the holes out of the
  // copper.
  for (std::size_t i = 0; i < art.edges.size(); ++i) {
    fill(panel, art.edges[i], i < art.copperCount ? kCopper : kHole);
  }
}

void drawCriticalCell(const CellArt& art, cv::Mat& critical) {
  for (std::size_t i = 0; i < art.edges.size(); ++i) {
    fill(critical, art.edges[i], i < art.copperCount ? 90 : 0);
  }
  // Both kinds have their hole as the last edge, so the ring of radius 24 pixels is centred on the
  // hole.
  if (art.kind == CellKind::DrilledPad || art.kind == CellKind::SlottedPad) {
    const cv::Point2f centre = centreOf(art.edges.back());
    cv::circle(critical, cv::Point(centre * kPixelsPerUnit),
               static_cast<int>(24 * kPixelsPerUnit / 2), cv::Scalar(255), 2, cv::LINE_AA);
  }
}

// --- Drills.

ClassifiedDrill makeDrill(const CellArt& art, std::uint32_t id) {
  ClassifiedDrill drill;
  const cv::Point2f centre = centreOf(art.edges.back());
  drill.x = centre.x;
  drill.y = centre.y;
  // Must agree with the hole radius that makeCellArt gives a drilled pad; the two are not linked
  // in code.
  drill.radius = 3.5f;
  drill.contours1 = {art.edges.front()};
  drill.id = id;
  drill.attr = 1;
  drill.flag = true;
  drill.contours2 = {art.edges.back()};
  return drill;
}

DrillClass makeSlot(const CellArt& art, std::int32_t id) {
  DrillClass slot;
  const Polygon& outline = art.edges.back();
  const cv::Point2f centre = centreOf(outline);
  slot.id = id;
  slot.attr = 2;
  slot.outline = outline;
  slot.contours1 = {art.edges.front()};
  slot.contours2 = {outline};
  // The circles sit at the ends of the hole that makeCellArt draws with half length 6 and radius
  // 2.5, so these numbers have to change together with it.
  slot.circles = {DrillCircle{centre.x - 6.0f, centre.y, 2.5f, {}},
                  DrillCircle{centre.x + 6.0f, centre.y, 2.5f, {}}};
  slot.shapes = {DrillShape{outline, {}}};
  return slot;
}

// --- Board-wide records.

std::vector<cv::Point2f> fiducials(const Layout& layout) {
  // Half the margin puts the marks midway between the panel's edge and the units. At scale 1 they
  // lie at (12, 12), (1012, 12) and (12, 692); the bottom right corner stays empty.
  const float h = kMargin / 2;
  return {{h, h}, {layout.panelWidth - h, h}, {h, layout.panelHeight - h}};
}

Polygon unitOutline(const Layout& layout, int unitIndex) {
  const cv::Point2f o = layout.unitOrigin(unitIndex);
  return rectanglePolygon(o.x, o.y, layout.unitWidth, layout.unitHeight);
}

Polygon ellipsePolygon(cv::Point2f centre, float rx, float ry) {
  Polygon polygon;
  constexpr int kPoints = 48;
  for (int i = 0; i < kPoints; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / kPoints;
    polygon.emplace_back(centre.x + rx * std::cos(a), centre.y + ry * std::sin(a));
  }
  closePolygon(polygon);
  return polygon;
}

Polygon unitKeepOut(const Layout& layout, int unitIndex) {
  const cv::Point2f o = layout.unitOrigin(unitIndex);
  // The ellipse spans 58% to 82% of the unit's width and 45% to 75% of its height, so it stays
  // inside the unit at any growth.
  return ellipsePolygon(o + cv::Point2f(layout.unitWidth * 0.7f, layout.unitHeight * 0.6f),
                        layout.unitWidth * 0.12f, layout.unitHeight * 0.15f);
}

void addPanelInfo(const Layout& layout, ReferenceData& panel) {
  panel.scale = kPixelsPerUnit;
  panel.panelAux = 0;
  const int units = kUnitsX * kUnitsY;
  panel.regionGroups.push_back(
      {rectanglePolygon(6, 6, layout.panelWidth - 12, layout.panelHeight - 12)});
  // Creates groups 1 and 2 ahead of the loop, which fills them by index: unit outlines in 1,
  // keep-out ellipses in 2. Group 0 holds the panel's frame.
  panel.regionGroups.emplace_back();
  panel.regionGroups.emplace_back();
  panel.markedPolylineGroups.resize(2);
  for (int u = 0; u < units; ++u) {
    panel.regionGroups[1].push_back(unitOutline(layout, u));
    panel.regionGroups[2].push_back(unitKeepOut(layout, u));
    const cv::Point2f o = layout.unitOrigin(u);
    // Covers the unit's top row of cells. drawCriticalImage reads this group again and paints it
    // beneath the cells.
    panel.markedPolylineGroups[0].push_back(
        {40u, rectanglePolygon(o.x, o.y, layout.unitWidth, kCell)});
    // The cast wraps modulo 2^32 and stores 4294967232, the bit pattern of -64 as a signed 32-bit
    // value.
    panel.markedPolylineGroups[1].push_back(
        {static_cast<std::uint32_t>(-64), unitKeepOut(layout, u)});
  }
  for (const cv::Point2f& f : fiducials(layout)) {
    panel.outlines.push_back(circlePolygon(f, kFiducialRadius + 3, 32));
  }
}

// The 2x3 matrix [1 0 dx; 0 1 dy], built in double and converted to the element type the caller
// wants: float for step placements, double for hierarchy nodes.
cv::Mat translation(double dx, double dy, int type) {
  cv::Mat m = (cv::Mat_<double>(2, 3) << 1, 0, dx, 0, 1, dy);
  cv::Mat out;
  m.convertTo(out, type);
  return out;
}

std::vector<StepRecord> makeSteps(const Layout& layout) {
  StepRecord step;
  step.name = "unit";
  step.codes = {101, 102};
  const cv::Point2f o = layout.unitOrigin(0);
  const float w = layout.unitWidth;
  const float h = layout.unitHeight;
  for (const cv::Point2f corner : {cv::Point2f(4, 4), cv::Point2f(w - 4, 4), cv::Point2f(4, h - 4),
                                   cv::Point2f(w - 4, h - 4)}) {
    step.points.push_back(StepPoint{1, o.x + corner.x, o.y + corner.y, {1.5f, 0, 0, 0}});
  }
  step.polygons = {unitOutline(layout, 0)};
  for (int u = 0; u < kUnitsX * kUnitsY; ++u) {
    // The step describes unit 0 in panel coordinates, so a placement is the distance from there
    // and not a panel position. Unit 0 gets the identity; at scale 1 unit 3 gets (496, 336).
    const cv::Point2f d = layout.unitOrigin(u) - o;
    step.placements.push_back(translation(d.x, d.y, CV_32F));
  }
  std::array<std::uint8_t, 16> extent{};
  const float box[4] = {o.x, o.y, w, h};
  // Four floats fill the 16 bytes exactly, in the machine's own byte order.
  std::memcpy(extent.data(), box, sizeof(box));
  step.extents = {extent};
  step.regionGroups = {{unitOutline(layout, 0)}};
  return {step};
}

// The hierarchy works in panel pixels: each unit node maps the unit's region
// frame (its own top-left at 0, 0) onto its box on the panel.
PanelHierarchy makeHierarchy(const Layout& layout) {
  const cv::Size panelSize = layout.panelPixels();
  const int unitW = static_cast<int>(layout.unitWidth * kPixelsPerUnit);
  const int unitH = static_cast<int>(layout.unitHeight * kPixelsPerUnit);
  const int corner = 24;
  PanelHierarchy hierarchy;
  hierarchy.headBlock = {'P', 'C', 'B', 'H', 3, 19};
  hierarchy.basicInfos["panel"] = BasicInfo{
      "panel outline",
      1,
      {{{0, 0}, {panelSize.width, 0}, {panelSize.width, panelSize.height}, {0, panelSize.height}}}};
  std::vector<cv::Point> rounded;  // the unit's outline with rounded corners
  const cv::Point centres[4] = {{unitW - corner, corner},
                                {unitW - corner, unitH - corner},
                                {corner, unitH - corner},
                                {corner, corner}};
  for (int quarter = 0; quarter < 4; ++quarter) {
    for (int i = 0; i <= 8; ++i) {
      // Quarter q sweeps from (q - 1) * 90 to q * 90 degrees in nine points. With y pointing down
      // that is top right, bottom right, bottom left, top left, the order of `centres`; another
      // order would make the outline cross itself.
      const float a = kPi / 2 * (static_cast<float>(quarter) - 1 + static_cast<float>(i) / 8);
      rounded.emplace_back(
          centres[quarter].x + static_cast<int>(std::lround(corner * std::cos(a))),
          centres[quarter].y + static_cast<int>(std::lround(corner * std::sin(a))));
    }
  }
  hierarchy.basicInfos["unit"] = BasicInfo{"repeated unit", 2, {rounded}};
  hierarchy.basicInfos["fiducial"] = BasicInfo{"global fiducial", 3, {}};

  HierarchyNode root;
  root.kind = 0;
  root.box =
      cv::Rect2f(0, 0, static_cast<float>(panelSize.width), static_cast<float>(panelSize.height));
  root.transform = translation(0, 0, CV_64F);
  for (int u = 0; u < kUnitsX * kUnitsY; ++u) {
    // From here on positions are pixels. At scale 1 unit 1 starts at (1040, 48) and its box is 960
    // by 640.
    const cv::Point2f o = layout.unitOrigin(u) * kPixelsPerUnit;
    HierarchyNode node;
    node.kind = static_cast<std::uint32_t>(u);
    node.name = "unit";
    node.box = cv::Rect2f(o.x, o.y, static_cast<float>(unitW), static_cast<float>(unitH));
    node.transform = translation(o.x, o.y, CV_64F);
    root.children["unit"].push_back(node);
  }
  for (const cv::Point2f& f : fiducials(layout)) {
    HierarchyNode node;
    node.name = "fiducial";
    const cv::Point2f p = f * kPixelsPerUnit;
    const float r = kFiducialRadius * kPixelsPerUnit;
    // The box is centred on the mark: the first one, at pixel (24, 24) with radius 10, gets (14,
    // 14, 20, 20).
    node.box = cv::Rect2f(p.x - r, p.y - r, 2 * r, 2 * r);
    node.transform = translation(p.x - r, p.y - r, CV_64F);
    root.children["fiducial"].push_back(node);
  }
  // Stores a copy of the root, so its children have to be in place before this line.
  hierarchy.nodes["panel"] = {root};
  return hierarchy;
}

// --- Targets, cut from the finished panel image.

cv::Mat crop(const cv::Mat& image, cv::Point2f centreUnits, int size) {
  const cv::Point c = cv::Point(centreUnits * kPixelsPerUnit);
  // Intersecting with the image clips a crop at the border, which makes it smaller instead of
  // failing. A 48-pixel crop around the first mark at pixel (24, 24) just fits, from 0 to 48.
  const cv::Rect box =
      cv::Rect(c.x - size / 2, c.y - size / 2, size, size) & cv::Rect(cv::Point(), image.size());
  // The clone gives the crop pixels of its own, so it neither changes with the panel image nor
  // keeps that large buffer alive.
  return image(box).clone();
}

std::array<std::uint8_t, 8> floatPair(float a, float b) {
  std::array<std::uint8_t, 8> bytes{};
  std::memcpy(bytes.data(), &a, 4);
  std::memcpy(bytes.data() + 4, &b, 4);
  return bytes;
}

TargetRecord makeTarget(const cv::Mat& panel, cv::Point2f at, std::uint32_t id) {
  TargetRecord target;
  const cv::Point p = cv::Point(at * kPixelsPerUnit);
  target.info = {id, static_cast<std::uint32_t>(p.x), static_cast<std::uint32_t>(p.y), 48, 48, 1};
  target.param1 = floatPair(1.0f, 0.5f);
  target.image1 = crop(panel, at, 48);
  target.param2 = floatPair(0.7f, 0.55f);
  target.param3 = floatPair(static_cast<float>(p.x), static_cast<float>(p.y));
  // Area interpolation averages blocks of 2 by 2 pixels when a full 48-pixel crop is halved.
  cv::resize(target.image1, target.image2, cv::Size(24, 24), 0, 0, cv::INTER_AREA);
  return target;
}

void addTargets(const Layout& layout, const std::vector<cv::Point2f>& drillCentres,
                SampleBoard& board) {
  const std::vector<cv::Point2f> marks = fiducials(layout);
  board.ccdTargets.scale = 0.5f;
  board.ccdTargets.offset = {16, 16};
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const auto tag = static_cast<std::uint32_t>(i);
    board.registrationTargets.push_back(makeTarget(board.panelImage, marks[i], tag));
    board.ccdTargets.patches1.push_back(
        {crop(board.panelImage, marks[i], 32), floatPair(1, 1), tag});
  }
  board.ccdTargets.patches2.push_back(
      {crop(board.panelImage, marks[0], 16), floatPair(0.5f, 0.5f), 0});
  board.ccdTargets.marks1.push_back(
      {crop(board.panelImage, marks[1], 32), floatPair(1, 0), floatPair(0, 1), 7});
  // A board may have fewer than two drilled pads, hence the minimum. The ids start at 100, apart
  // from the marks' 0 to 2.
  for (std::size_t i = 0; i < std::min<std::size_t>(2, drillCentres.size()); ++i) {
    board.complementTargets.push_back(
        makeTarget(board.panelImage, drillCentres[i], static_cast<std::uint32_t>(100 + i)));
  }
}

// The copper of the cells, then of the fiducials.
void drawPanelImage(const Layout& layout, cv::Mat& panel) {
  for (std::size_t cell = 0; cell < layout.cellCount(); ++cell) {
    drawPanelCell(makeCellArt(cell, layout.cellOrigin(cell)), panel);
  }
  for (const cv::Point2f& f : fiducials(layout)) {
    fill(panel, circlePolygon(f, kFiducialRadius, 40), kCopper);
  }
}

// The marked areas, then the cells, then the fiducials.
void drawCriticalImage(const Layout& layout, const ReferenceData& panel, cv::Mat& critical) {
  for (const MarkedPolyline& strip : panel.markedPolylineGroups[0]) {
    fill(critical, strip.points, 160);
  }
  for (std::size_t cell = 0; cell < layout.cellCount(); ++cell) {
    drawCriticalCell(makeCellArt(cell, layout.cellOrigin(cell)), critical);
  }
  for (const cv::Point2f& f : fiducials(layout)) {
    // Three units wider than the mark on the panel image, the same radius as the outlines in
    // addPanelInfo. Being painted last, it covers what lies beneath.
    fill(critical, circlePolygon(f, kFiducialRadius + 3, 40), 255);
  }
}

// The windows of one window file, ids [first, last): the copies of the
// cells that carry them, cell after cell.
Bytes windowFileBytes(const Layout& layout, std::size_t first, std::size_t last) {
  // The count precedes the windows in the stream, so it has to match exactly what the loop below
  // writes.
  ByteRecordWriter writer;
  writer.count(last - first);
  const auto perCell = static_cast<std::size_t>(layout.windowsPerCell);
  std::size_t id = first;
  while (id < last) {
    // A file may begin in the middle of a cell. At scale 100, with 7 windows per cell, id 10000
    // belongs to cell 1428, whose ids start at 9996, so the file opens with copy 4.
    const std::size_t cell = id / perCell;
    const cv::Point2f origin = layout.cellOrigin(cell);
    const CellArt art = makeCellArt(cell, origin);
    const auto unitIndex = static_cast<std::uint32_t>(layout.unitOf(cell));
    // Stops at the end of the cell or of the file, whichever comes first. The shapes are thus
    // built once per cell and file and reused for its copies.
    for (const std::size_t cellEnd = std::min(last, (cell + 1) * perCell); id < cellEnd; ++id) {
      writer.window(makeWindow(art, origin, cell, static_cast<int>(id % perCell),
                               static_cast<std::uint32_t>(id), unitIndex));
    }
  }
  return writer.bytes();
}

// The drills and slots of the cells, in cell order.
void addDrills(const Layout& layout, ReferenceData& panel, std::vector<cv::Point2f>& drillCentres) {
  for (std::size_t cell = 0; cell < layout.cellCount(); ++cell) {
    const CellArt art = makeCellArt(cell, layout.cellOrigin(cell));
    if (art.kind == CellKind::DrilledPad) {
      // The id is the list's length before the append, so it equals the drill's index. The centres
      // are appended in step and keep the same order.
      panel.drills.push_back(makeDrill(art, static_cast<std::uint32_t>(panel.drills.size())));
      drillCentres.push_back(centreOf(art.edges.back()));
    } else if (art.kind == CellKind::SlottedPad) {
      panel.drillClasses.push_back(
          makeSlot(art, static_cast<std::int32_t>(panel.drillClasses.size())));
    }
  }
}

// Builds the six window streams, draws the two panel images and collects
// the drills, each on a thread of its own: each job's result depends on its
// own inputs alone, so the board is the same as one thread builds it.
void addCells(const Layout& layout, SampleBoard& board, std::vector<cv::Point2f>& drillCentres) {
  // Rounds up so that six files hold the full count; scale 1 gives 100 windows per file. The
  // clamps below keep the ranges within the count.
  const std::size_t perFile = (layout.windowCount + 5) / 6;
  const int files = static_cast<int>(board.streams.windowFiles.size());
  // The jobs share `board` without a lock, which works because they write to different members.
  // The critical image reads the marked areas of board.panel while the drill job appends to its
  // drill lists, so no job may touch those areas.
  runJobsOnThreads(files + 3, [&](int job) {
    if (job < files) {
      const std::size_t first =
          std::min(layout.windowCount, static_cast<std::size_t>(job) * perFile);
      board.streams.windowFiles[static_cast<std::size_t>(job)] =
          windowFileBytes(layout, first, std::min(layout.windowCount, first + perFile));
    } else if (job == files) {
      drawPanelImage(layout, board.panelImage);
    } else if (job == files + 1) {
      drawCriticalImage(layout, board.panel, board.criticalImage);
    } else {
      addDrills(layout, board.panel, drillCentres);
    }
  });
  board.windows = layout.windowCount;
}

// Byte-record images are kept near square: image readers refuse very tall ones.
int streamWidth(const Bytes& stream) {
  // Rounds the side up to a multiple of 64, with 64 as the least, which also covers an empty
  // stream. 10000 bytes have side 100 and give width 128.
  const double side = std::sqrt(static_cast<double>(stream.size()));
  return std::max(64, static_cast<int>(std::ceil(side / 64.0)) * 64);
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& png) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // Closing flushes the buffer, so the check after it also catches errors that show up only when
  // the last bytes reach the disk.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

// A file of every reference folder: its name and its image, or the stream
// its image is made of (made on the thread that encodes it, so that no more
// copies of the streams live at once than files are being encoded).
struct FolderImage {
  std::string name;
  // Null means that `image` is used. The pointer does not own the bytes, so they must outlive the
  // encoding jobs.
  const Bytes* stream;
  cv::Mat image;
};

std::vector<FolderImage> folderImages(const Bytes& version, const SampleBoard& board) {
  std::vector<FolderImage> images;
  for (const ReferenceFileStream& file : referenceFileStreams(version, board.streams)) {
    images.push_back({file.name, file.stream, cv::Mat()});
  }
  // Copying a cv::Mat shares its pixels, so listing the two large images costs no second buffer.
  images.push_back({referencefiles::kPanelImageFile, nullptr, board.panelImage});
  images.push_back({referencefiles::kPanelCriticalImageFile, nullptr, board.criticalImage});
  return images;
}

}  // namespace

SampleBoard buildSampleBoard(int scale) {
  const Layout layout = makeLayout(scale);
  SampleBoard board;
  board.units = kUnitsX * kUnitsY;
  board.panelImage = cv::Mat(layout.panelPixels(), CV_8UC1, cv::Scalar(kLaminate));
  board.criticalImage = cv::Mat::zeros(layout.panelPixels(), CV_8UC1);
  // Must precede addCells, whose critical image job reads the marked areas filled in here.
  addPanelInfo(layout, board.panel);
  std::vector<cv::Point2f> drillCentres;
  addCells(layout, board, drillCentres);
  board.panel.hierarchy = makeHierarchy(layout);
  // Needs the finished panel image and the drill centres, both complete once addCells has joined
  // its threads.
  addTargets(layout, drillCentres, board);
  // The streams are snapshots of the records, so they are made after the last change to
  // `board.panel`.
  board.streams.panelInfo = panelInfoStream(board.panel);
  board.streams.stepInfo = stepInfoStream(makeSteps(layout));
  board.streams.hierarchy = hierarchyStream(board.panel.hierarchy);
  board.streams.drills = drillsStream(board.panel.drills, board.panel.drillClasses);
  return board;
}

void writeSampleReferenceFolders(const std::vector<std::string>& nativeFolders,
                                 const SampleBoard& board, const std::array<int, 3>& version) {
  // Opening a file does not create its folder, so the folders have to exist before the jobs start
  // writing.
  for (const std::string& folder : nativeFolders) std::filesystem::create_directories(folder);
  const Bytes versionBytes = versionStream(version[0], version[1], version[2]);
  const std::vector<FolderImage> images = folderImages(versionBytes, board);
  // Each file is encoded once, on a thread of its own, and written into
  // every folder: encoding is most of a large sample's time.
  runJobsOnThreads(static_cast<int>(images.size()), [&](int i) {
    const FolderImage& file = images[static_cast<std::size_t>(i)];
    const cv::Mat image = file.stream != nullptr
                              ? byteRecordImage(*file.stream, streamWidth(*file.stream))
                              : file.image;
    std::vector<std::uint8_t> png;
    if (!cv::imencode(".png", image, png)) throw std::runtime_error("cannot encode " + file.name);
    for (const std::string& folder : nativeFolders) writeFile(folder + "/" + file.name, png);
  });
  // Runs after the jobs have ended. If one of them failed, its exception has already left the
  // function, and the target files are not written although other images may be on disk.
  for (const std::string& folder : nativeFolders) {
    writeTargetFiles(folder, board.ccdTargets, board.registrationTargets, board.complementTargets,
                     streamWidth);
  }
}

}  // namespace pcb
