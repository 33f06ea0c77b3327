#include "geometry/WindowConversion.h"

#include <cmath>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "geometry/LineLocation.h"

namespace pcb {

namespace {

// Each tolerance is tried only when the tighter one found no place.
constexpr float kToleranceOnLine = 0.01f;
constexpr float kToleranceNear = 1.0f;
constexpr float kToleranceFar = 255.0f;

// "控制点不在轮廓上" ("control point not on the contour") in GB2312.
constexpr char kNotOnContour[] =
    "\xBF\xD8\xD6\xC6\xB5\xE3\xB2\xBB\xD4\xDA\xC2\xD6\xC0\xAA\xC9\xCF win_id = ";

cv::Point2f scaled(cv::Point2f p, float s) { return {s * p.x, s * p.y}; }

ScratchVector<cv::Point2f> scaled(const ScratchVector<cv::Point2f>& points, float s) {
  ScratchVector<cv::Point2f> out;
  out.reserve(points.size());
  for (const cv::Point2f& p : points) out.push_back(scaled(p, s));
  return out;
}

ScratchVector<ScratchVector<cv::Point2f>> scaled(
    const ScratchVector<ScratchVector<cv::Point2f>>& polygons, float s) {
  ScratchVector<ScratchVector<cv::Point2f>> out;
  out.reserve(polygons.size());
  for (const ScratchVector<cv::Point2f>& polygon : polygons) out.push_back(scaled(polygon, s));
  return out;
}

// Only these fields are carried over; the others keep their defaults.
WindowFeature convertFeature(const WindowFeature& source, float s) {
  WindowFeature out;
  out.header = source.header;
  out.boundary = scaled(source.boundary, s);
  out.center = scaled(source.center, s);
  out.size = source.size * s;
  out.polygons = scaled(source.polygons, s);
  out.wordsA = source.wordsA;
  out.wordsB = source.wordsB;
  out.corners = scaled(source.corners, s);
  out.width = source.width * s;
  out.code = source.code;
  out.trail = scaled(source.trail, s);
  return out;
}

bool located(const LinePosition& position) {
  return position.segment >= 0 && !std::isnan(position.t);
}

void reportNotOnContour(std::uint32_t windowId) {
  // One write per line keeps lines of parallel iterations from mixing.
  std::cout << (kNotOnContour + std::to_string(static_cast<std::int32_t>(windowId)) + "\n")
            << std::flush;
}

// The nearest place does not depend on the tolerance, so the line is
// searched once and the tolerances are tried on its distance.
LinePosition locateControlPoint(const ScratchVector<ContourPoint>& points,
                                const SegmentBoxes& boxes, cv::Point2f q, std::uint32_t windowId) {
  const NearestPlace nearest = nearestOnLine(points, boxes, q);
  LinePosition position;
  for (float tolerance : {kToleranceOnLine, kToleranceNear, kToleranceFar}) {
    position = withinTolerance(nearest, tolerance);
    if (located(position)) return position;
  }
  reportNotOnContour(windowId);
  return position;
}

void addContour(const WindowPart& part, float s, ScratchVector<ContourPoint>* points) {
  points->clear();
  for (const cv::Point2f& source : part.contour) {
    const cv::Point2f p = scaled(source, s);
    // Repeated points would give zero-length segments nothing can be located on.
    if (!points->empty() && points->back().pos == p) continue;
    appendPoint(*points, p);
  }
}

bool isClosed(const ScratchVector<ContourPoint>& points) {
  return points.size() >= 2 && points.front().pos == points.back().pos;
}

void addTriples(const WindowPart& part, float s, const ScratchVector<ContourPoint>& points,
                const SegmentBoxes& boxes, ContourLine* line) {
  const auto locate = [&](cv::Point2f p) {
    return withinTolerance(nearestOnLine(points, boxes, scaled(p, s)), kToleranceFar);
  };
  line->triples.reserve(part.items.size());
  for (const PartItem& item : part.items) {
    // An item needs its three points; a shorter one has nothing to place.
    if (item.points.size() < 3) continue;
    PositionTriple triple;
    triple.a = locate(item.points[0]);
    triple.b = locate(item.points[1]);
    triple.c = locate(item.points[2]);
    // On a closed contour an item ending at the start ends at the last point.
    if (isClosed(points) && triple.c.segment == 0 && triple.c.t == 0.0f) {
      triple.c = {static_cast<std::int32_t>(points.size() - 1), 0.0f};
    }
    triple.value = item.value;
    line->triples.push_back(triple);
  }
}

// The part's line before resampling is `raw`; the line keeps only the
// resampled points.
ContourLine convertPart(const WindowPart& part, float s, std::uint32_t windowId,
                        ScratchVector<ContourPoint>* raw, SegmentBoxes* segments) {
  ContourLine line;
  line.partFlag = part.partFlag;
  addContour(part, s, raw);
  // Every point of the part is located on the same, still unresampled line.
  fillSegmentBoxes(*raw, segments);
  const SegmentBoxes& boxes = *segments;
  line.positions.reserve(part.controlPoints.size());
  for (const cv::Point2f& c : part.controlPoints) {
    line.positions.push_back(locateControlPoint(*raw, boxes, scaled(c, s), windowId));
  }
  addTriples(part, s, *raw, boxes, &line);
  return line;
}

}  // namespace

void convertWindow(const ReferenceWindow& source, WindowGeometry* target, float scale) {
  WindowConversionRoom room;
  convertWindow(source, target, scale, &room);
}

void convertWindow(const ReferenceWindow& source, WindowGeometry* target, float scale,
                   WindowConversionRoom* room) {
  const float s = scale;
  target->id = source.id;
  target->second = source.second;
  target->roi = {source.roi.x * s, source.roi.y * s, source.roi.width * s, source.roi.height * s};
  target->features.clear();
  target->features.reserve(source.features.size());
  for (const WindowFeature& feature : source.features) {
    target->features.push_back(convertFeature(feature, s));
  }
  LineSet& set = target->lines;
  if (room->rawLines.size() < source.parts.size()) room->rawLines.resize(source.parts.size());
  ScratchVector<ContourPoint>* const raw = room->rawLines.data();
  set.lines.reserve(source.parts.size());
  for (std::size_t p = 0; p < source.parts.size(); ++p) {
    set.lines.push_back(convertPart(source.parts[p], s, source.id, &raw[p], &room->boxes));
    set.lines.back().index = set.count;
    ++set.count;
  }
  // Window lines keep their corners: resampled, but not smoothed.
  for (std::size_t p = 0; p < set.lines.size(); ++p) {
    ContourLine& line = set.lines[p];
    renormaliseFrom(raw[p], line);
    tangentsAndMeasure(line);
  }
  std::size_t controlPoints = 0;
  for (const WindowPart& part : source.parts) controlPoints += part.controlPoints.size();
  target->controlPoints.reserve(controlPoints);
  for (const WindowPart& part : source.parts) {
    for (const cv::Point2f& c : part.controlPoints) target->controlPoints.push_back(scaled(c, s));
  }
}

}  // namespace pcb
