/*
 * Folds a whole reference geometry, or one image, byte by byte into a single running 64-bit state.
 * The helpers walk nested types down to plain values and return the hasher, so calls chain and
 * share that state. The order of the calls is part of the result: reordering or adding a member
 * changes the hashes, so compare only hashes made by the same code on the same platform.
 */
#include "GeometryHash.h"

#include <cstring>
#include <string>

namespace pcbbench {

namespace {

class Hasher {
 public:
  // Each byte is mixed in before the multiplication, so the same bytes in another order give
  // another hash, short of a collision. A size of zero leaves the state unchanged.
  void bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      hash_ ^= p[i];
      hash_ *= kPrime;
    }
  }

  template <class T>
  Hasher& value(const T& v) {
    // Takes the raw object bytes, so 0.0 and -0.0 hash differently. T should be plain data without
    // pointers or padding, whose bytes can differ between equal values.
    bytes(&v, sizeof v);
    return *this;
  }

  Hasher& text(const std::string& s) {
    // The length goes first so that neighbouring texts cannot run together: "ab", "c" and "a",
    // "bc" would otherwise feed the same bytes.
    value(s.size());
    bytes(s.data(), s.size());
    return *this;
  }

  Hasher& point(cv::Point2f p) { return value(p.x).value(p.y); }
  Hasher& rect(const cv::Rect2f& r) { return value(r.x).value(r.y).value(r.width).value(r.height); }

  Hasher& image(const cv::Mat& m) {
    value(m.rows).value(m.cols).value(m.type());
    // Goes row by row because a matrix cut from a larger one has gaps between its rows; an empty
    // one adds only the three values above.
    for (int r = 0; r < m.rows; ++r) bytes(m.ptr(r), m.cols * m.elemSize());
    return *this;
  }

  template <class List, class Each>
  Hasher& list(const List& items, Each each) {
    // The count marks the list borders: without it, a point moved from the end of one polygon to
    // the start of the next would go unnoticed.
    value(items.size());
    for (const auto& item : items) each(item);
    return *this;
  }

  Hasher& points(const ScratchVector<cv::Point2f>& ps) {
    return list(ps, [&](cv::Point2f p) { point(p); });
  }

  Hasher& polygons(const ScratchVector<ScratchVector<cv::Point2f>>& ps) {
    return list(ps, [&](const ScratchVector<cv::Point2f>& p) { points(p); });
  }

  Hasher& words(const ScratchVector<std::uint32_t>& ws) {
    return list(ws, [&](std::uint32_t w) { value(w); });
  }

  Hasher& position(const LinePosition& p) { return value(p.segment).value(p.t); }

  Hasher& line(const ContourLine& l) {
    list(l.points, [&](const ContourPoint& p) { point(p.pos).point(p.dir); });
    value(l.length).value(l.maxStep).value(l.index).value(l.label).value(l.partFlag);
    value(l.spareFlag);
    list(l.positions, [&](const LinePosition& p) { position(p); });
    return list(l.triples, [&](const PositionTriple& t) {
      position(t.a).position(t.b).position(t.c).value(t.value);
    });
  }

  Hasher& lines(const LineSet& s) {
    list(s.lines, [&](const ContourLine& l) { line(l); });
    return value(s.count).value(s.kind).line(s.spare).value(s.flag);
  }

  Hasher& feature(const WindowFeature& f) {
    value(f.header).points(f.boundary).point(f.center).value(f.size).polygons(f.polygons);
    words(f.wordsA).words(f.wordsB).polygons(f.sparePolygons).points(f.corners).value(f.width);
    value(f.code).value(f.pair).polygons(f.polygonsB).value(f.block).polygons(f.polygonsC);
    return words(f.wordsC).points(f.trail);
  }

  Hasher& window(const WindowGeometry& w) {
    value(w.id).value(w.second).rect(w.roi);
    list(w.features, [&](const WindowFeature& f) { feature(f); });
    lines(w.lines).points(w.controlPoints);
    return list(w.extraList, [&](const WindowExtraEntry& e) { value(e.bytes); });
  }

  Hasher& drill(const DrillGeometry& d) {
    value(d.id).rect(d.roi).point(d.center).value(d.radius);
    lines(d.outline).lines(d.traceSet1).lines(d.traceSet2);
    return list(d.features, [&](const DrillFeature& f) {
      value(f.kind).point(f.center).value(f.radius).lines(f.ring).lines(f.traces);
    });
  }

  Hasher& regionTemplate(const RegionTemplate& t) {
    value(t.origin.x).value(t.origin.y).image(t.mask).text(t.name);
    return list(t.placements, [&](const Placement& p) { value(p.kind).image(p.transform); });
  }

  Hasher& stepPoint(const StepPoint& p) {
    return value(p.kind).value(p.x).value(p.y).value(p.extra);
  }

  std::uint64_t result() const { return hash_; }

 private:
  static constexpr std::uint64_t kPrime = 1099511628211ull;
  std::uint64_t hash_ = 14695981039346656037ull;
};

}  // namespace

std::uint64_t geometryHash(const ReferenceGeometry& g) {
  Hasher h;
  // The lambdas below capture h by reference, so each list continues this one state; a copy would
  // lose what its items add.
  h.value(g.scale).value(g.scalePerMm);
  h.list(g.regionMasks,
         [&](const RegionMask& m) { h.value(m.origin.x).value(m.origin.y).image(m.mask); });
  h.image(g.valueImage);
  h.list(g.regionTemplates, [&](const RegionTemplate& t) { h.regionTemplate(t); });
  h.list(g.windows, [&](const WindowGeometry& w) { h.window(w); });
  h.list(g.drills, [&](const DrillGeometry& d) { h.drill(d); });
  h.list(g.stepPoints, [&](const StepPoint& p) { h.stepPoint(p); });
  h.polygons(g.stepPolygons);
  return h.result();
}

std::uint64_t imageHash(const cv::Mat& image) {
  Hasher h;
  return h.image(image).result();
}

}  // namespace pcbbench
