#pragma once

#include <cstdint>
#include <opencv2/core/types.hpp>
#include <vector>

#include "../common/ScratchArena.h"
#include "../platform/LibraryExport.h"

// Contour lines: polylines in pixels, resampled to an even step of 1.5
// pixels, with unit tangents and with places on the line that survive the
// resampling. Windows and drills keep their copper edges and traces as lines,
// in the frame of their record: relative to the top-left corner of the
// window's or drill record's `roi`, which is in panel pixels.
//
// The operations work only on the records passed to them and may run on any
// thread; list growth takes the scratch arena's lock.

struct ContourPoint {
  cv::Point2f pos;  // pixels
  cv::Point2f dir;  // unit tangent; (0, 0) until computeTangents has run
};

// A place on a line: fraction `t` (0 <= t < 1) of the segment from point
// `segment` to point `segment` + 1. The last point is (points - 1, 0); a
// negative segment means the place is not on the line.
struct LinePosition {
  std::int32_t segment = 0;
  float t = 0.0f;
};

struct PositionTriple {
  LinePosition a;
  LinePosition b;
  LinePosition c;
  std::uint32_t value = 0;  // copied from the source item
};

struct ContourLine {
  ScratchVector<ContourPoint> points;  // a closed line repeats its first point at the end
  float length = 0.0f;                 // sum of the steps (measureLine)
  float maxStep = 0.0f;                // longest step (measureLine)
  std::int32_t index = 0;              // position within its set
  // Window lines: the panel-image component under most of the points, 1 to
  // 255 within the window's region; 0 when no point lies on copper (or the
  // region leaves the panel image). Lines of other records keep -1.
  std::int32_t label = -1;
  std::uint8_t partFlag = 1;
  std::uint8_t spareFlag = 0;
  ScratchVector<LinePosition> positions;
  ScratchVector<PositionTriple> triples;
};

struct LineSet {
  ScratchVector<ContourLine> lines;
  std::int32_t count = 0;  // number of lines created into the set
  std::int32_t kind = 1;
  ContourLine spare;
  bool flag = false;
};

// Polylines of float points, as the reference records hold them.
using ContourList = std::vector<std::vector<cv::Point2f>>;

namespace pcb {

// The resampling step in pixels.
constexpr float kLineStep = 1.5f;

// Appends a point at `pos` with a zero tangent, made in the list's own
// storage: a point made aside and copied in was written in two halves and
// read back whole, a read the processor cannot take from the writes still
// on their way, once for every point of every line.
inline void appendPoint(ScratchVector<ContourPoint>& points, cv::Point2f pos) {
  points.emplace_back().pos = pos;
}

// One line per contour, line i with index i and zero tangents.
PCBOFFLINEDATA_EXPORT LineSet buildLineSet(const ContourList& contours);

// Resamples `points` to the step 1.5 and re-maps every referenced position to
// the same place on the new points. A position that is not on the old line
// (negative segment, segment past the last step, fraction not a number) is
// left unchanged. A line too long to resample into a list of points that fits
// in memory is left unchanged.
PCBOFFLINEDATA_EXPORT void toNormal(ScratchVector<ContourPoint>& points,
                                    const std::vector<LinePosition*>& positions);

// toNormal of the line's points with its positions and the three positions of
// each of its triples.
PCBOFFLINEDATA_EXPORT void renormalise(ContourLine& line);

// renormalise of a line whose points are `raw`: the line's points become the
// resampled `raw` (or a copy of it where toNormal leaves a line unchanged),
// and `raw` is left as it was, so its storage can serve the next line.
PCBOFFLINEDATA_EXPORT void renormaliseFrom(const ScratchVector<ContourPoint>& raw,
                                           ContourLine& line);

// Moves every point towards the chord between its neighbours three places
// away; lines of fewer than seven points are left as they are.
PCBOFFLINEDATA_EXPORT void smoothLine(ScratchVector<ContourPoint>& points);

PCBOFFLINEDATA_EXPORT void computeTangents(ScratchVector<ContourPoint>& points);

PCBOFFLINEDATA_EXPORT void measureLine(ContourLine& line);

// computeTangents of the line's points, then measureLine, each step's length
// worked out once for both.
PCBOFFLINEDATA_EXPORT void tangentsAndMeasure(ContourLine& line);

// Scales and shifts the contours, then resamples, smooths and measures each.
PCBOFFLINEDATA_EXPORT LineSet traceContours(const ContourList& contours, float scale,
                                            cv::Point2f offset);

// The closed polygon of about one point per pixel of circumference.
PCBOFFLINEDATA_EXPORT std::vector<cv::Point2f> circlePolygon(cv::Point2f center, float radius);

// The circle polygon as a one-line set with tangents and measures.
PCBOFFLINEDATA_EXPORT LineSet makeCircleLines(cv::Point2f center, float radius);

// Length of (dx, dy) in single precision; 0 when the squared sum is not a number.
PCBOFFLINEDATA_EXPORT float vectorLength(cv::Point2f d);

}  // namespace pcb
