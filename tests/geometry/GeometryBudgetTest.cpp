#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "geometry/DrillConversion.h"
#include "geometry/GeometryBudget.h"
#include "geometry/WindowConversion.h"

namespace {

using Points = std::vector<cv::Point2f>;

const cv::Size kPanel(100, 50);

// Bytes a converted record really holds in its point lists.
double heldBytes(const ContourLine& line) {
  return static_cast<double>(line.points.capacity() * sizeof(ContourPoint) +
                             line.positions.capacity() * sizeof(LinePosition) +
                             line.triples.capacity() * sizeof(PositionTriple));
}

double heldBytes(const LineSet& set) {
  double bytes = 0.0;
  for (const ContourLine& line : set.lines) bytes += heldBytes(line);
  return bytes;
}

double heldBytes(const DrillGeometry& drill) {
  double bytes = heldBytes(drill.outline) + heldBytes(drill.traceSet1) + heldBytes(drill.traceSet2);
  for (const DrillFeature& feature : drill.features) {
    bytes += heldBytes(feature.ring) + heldBytes(feature.traces);
  }
  return bytes;
}

Points line(float length, int points) {
  Points polyline;
  for (int i = 0; i < points; ++i) {
    polyline.push_back({length * static_cast<float>(i) / static_cast<float>(points - 1), 3.0f});
  }
  return polyline;
}

Points square(float left, float top, float side) {
  return {{left, top}, {left + side, top}, {left + side, top + side}, {left, top + side}};
}

// The estimate must cover what the conversion keeps, and stay within a small
// factor of it once the lines dominate, or the budget would refuse real sets:
// four times for a line resampled once, twelve for a traced one, whose
// smoothed second pass is counted at its longest.
void expectCovers(double estimate, double held, double factor) {
  EXPECT_GE(estimate, held);
  EXPECT_LE(estimate, factor * held + 4096.0);
}

constexpr double kResampledFactor = 4.0;
constexpr double kTracedFactor = 12.0;

TEST(GeometryEstimateTest, ADrillGroupsEstimateCoversItsCircleAndTraces) {
  struct Case {
    float radius;
    float contourLength;
  };
  for (const Case c : {Case{0.5f, 0.0f}, Case{10.0f, 30.0f}, Case{1000.0f, 5000.0f},
                       Case{20000.0f, 100.0f}, Case{3.0f, 60000.0f}}) {
    SCOPED_TRACE(std::to_string(c.radius) + " px radius, " + std::to_string(c.contourLength) +
                 " px contour");
    ClassifiedDrill group;
    group.radius = c.radius;
    if (c.contourLength > 0.0f) group.contours1 = {line(c.contourLength, 5)};
    group.contours2 = {line(40.0f, 3)};
    DrillGeometry converted;
    pcb::convertDrillGroup(group, &converted, 1.0f, pcb::drillMargin);
    expectCovers(pcb::drillGroupBytes(group, 1.0f), heldBytes(converted), kTracedFactor);
  }
}

TEST(GeometryEstimateTest, ASlotsEstimateCoversItsOutlineTracesAndCircles) {
  for (const float scale : {1.0f, 4.0f, 50.0f}) {
    SCOPED_TRACE(scale);
    DrillClass slot;
    slot.outline = square(0, 0, 300);
    slot.contours1 = {line(200, 4)};
    slot.contours2 = {line(80, 2)};
    slot.circles = {DrillCircle{10, 10, 40, {line(30, 3)}}, DrillCircle{50, 50, 2, {}}};
    DrillGeometry converted;
    pcb::convertSlot(slot, &converted, scale, pcb::drillMargin);
    expectCovers(pcb::drillClassBytes(slot, scale), heldBytes(converted), kTracedFactor);
  }
}

TEST(GeometryEstimateTest, AWindowsEstimateCoversItsLines) {
  for (const float length : {10.0f, 3000.0f, 200000.0f}) {
    SCOPED_TRACE(length);
    ReferenceWindow window;
    WindowPart part;
    for (const cv::Point2f& p : line(length, 6)) part.contour.push_back(p);
    part.controlPoints.push_back({0, 3});
    window.parts.push_back(part);
    WindowGeometry converted;
    pcb::convertWindow(window, &converted, 1.0f);
    expectCovers(pcb::windowBytes(window, 1.0f), heldBytes(converted.lines), kResampledFactor);
  }
}

// A point that is not a number makes its two steps count nothing in the
// conversion, which still resamples the rest of the line: the estimate
// counts those steps too (a NaN made it read the whole line as kept
// unresampled, and the fuzzer's window of 3.3 GB passed the budget).
TEST(GeometryEstimateTest, AWindowLineWithAPointThatIsNotANumberCountsItsOtherSteps) {
  ReferenceWindow window;
  WindowPart part;
  for (const cv::Point2f& p : line(200000.0f, 6)) part.contour.push_back(p);
  part.contour.insert(part.contour.begin() + 3, cv::Point2f(std::nanf(""), 0.0f));
  window.parts.push_back(part);
  WindowGeometry converted;
  pcb::convertWindow(window, &converted, 1.0f);
  expectCovers(pcb::windowBytes(window, 1.0f), heldBytes(converted.lines), kResampledFactor);
}

TEST(GeometryEstimateTest, ALineTooLongOrNotFiniteIsCountedAsKeptUnresampled) {
  const double kept = pcb::tracedLineBytes(line(1.0f, 2), 1.0f);
  for (const float scale :
       {std::numeric_limits<float>::infinity(), 1e10f, std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(scale);
    EXPECT_LT(pcb::tracedLineBytes(line(1.0f, 2), scale), kept * 2.0);
  }
  EXPECT_GT(pcb::tracedLineBytes(line(1.0f, 2), 1e9f), 1e10);
}

// A zigzag too long for the first resampling but short enough, once
// smoothed, for the second: the fuzzer's first out-of-memory finding (a
// drill trace that took 33 GB). It counts as the longest line there can be.
TEST(GeometryEstimateTest, ALineThatSmoothingBringsWithinReachCountsAtItsLongest) {
  Points zigzag;
  for (int i = 0; i < 8; ++i) zigzag.push_back({static_cast<float>(i), i % 2 == 0 ? 0.0f : 1e9f});
  EXPECT_GT(pcb::tracedLineBytes(zigzag, 1.0f), 2e9 * sizeof(ContourPoint));
  // Too short to be smoothed, it stays as it is.
  zigzag.resize(6);
  EXPECT_LT(pcb::tracedLineBytes(zigzag, 1.0f), 1e3);
}

// Far from the origin the resampled points carry the float rounding of their
// coordinates, which the smoothed pass may lengthen further.
TEST(GeometryEstimateTest, TheRoundingOfLargeCoordinatesLengthensTheSmoothedPass) {
  const Points nearOrigin = line(3000.0f, 4);
  Points farAway;
  for (const cv::Point2f& p : nearOrigin) farAway.push_back({p.x + 1e8f, p.y + 1e8f});
  EXPECT_GT(pcb::tracedLineBytes(farAway, 1.0f), 2.0 * pcb::tracedLineBytes(nearOrigin, 1.0f));
}

TEST(GeometryEstimateTest, ACircleCountsOnePointPerPixelOfCircumference) {
  EXPECT_EQ(pcb::circleLineBytes(0.0f), pcb::circleLineBytes(std::nanf("")));
  EXPECT_NEAR(pcb::circleLineBytes(1e6f) / pcb::circleLineBytes(1e3f), 1000.0, 1.0);
}

TEST(GeometryEstimateTest, RegionMasksCountTheirClippedBoxes) {
  ReferenceData record;
  record.scale = 1.0f;
  const double empty = pcb::estimateGeometryBytes(record, kPanel);
  record.regionGroups = {{square(10, 10, 9)}};  // a 10 x 10 pixel box
  const double one = pcb::estimateGeometryBytes(record, kPanel);
  EXPECT_GE(one - empty, 100.0);
  record.regionGroups = {{square(-500, -500, 2000)}};  // clipped to the panel
  EXPECT_GE(pcb::estimateGeometryBytes(record, kPanel) - empty, 100.0 * 50.0);
  EXPECT_LT(pcb::estimateGeometryBytes(record, kPanel) - empty, 2.0 * 100.0 * 50.0);
}

// A budget of 1 MB over a 100 x 50 panel.
pcb::LoadLimits smallLimits() {
  pcb::LoadLimits limits;
  limits.maxGeometryBytes = std::uint64_t{1} << 20;
  return limits;
}

ReferenceData scaledRecord() {
  ReferenceData record;
  record.scale = 2.0f;
  return record;
}

struct ExcessCase {
  const char* name;
  ReferenceData record;
  const char* file;    // empty when the record fits
  const char* reason;  // the start of the reason
};

std::vector<ExcessCase> excessCases() {
  std::vector<ExcessCase> cases;
  const auto add = [&](const char* name, auto change, const char* file, const char* reason) {
    ExcessCase c{name, scaledRecord(), file, reason};
    change(&c.record);
    cases.push_back(c);
  };
  add(
      "nothing", [](ReferenceData*) {}, "", "");
  add(
      "a drill within the budget", [](ReferenceData* r) { r->drills.resize(3); }, "", "");
  add(
      "one drill beyond the budget",
      [](ReferenceData* r) {
        r->drills.resize(2);
        r->drills[1].radius = 5e4f;
      },
      "classified_drills.png", "drill 1 (radius 1e+05 px, longest contour 0 px) exceeds");
  add(
      "drills that pass it together",
      [](ReferenceData* r) {
        r->drills.resize(20);
        for (ClassifiedDrill& drill : r->drills) drill.radius = 400;
      },
      "classified_drills.png", "the drills and slots need about");
  add(
      "a slot outline beyond the budget",
      [](ReferenceData* r) {
        r->drillClasses = {DrillClass{0, 0, line(1e5f, 2), {}, {}, {}, {}}};
      },
      "classified_drills.png", "slot 0 (outline 2e+05 px, 0 circles) exceeds");
  add(
      "a window contour beyond the budget, named by its file and its place there",
      [](ReferenceData* r) {
        r->windows.resize(3);
        r->windowFileCounts = {1, 0, 0, 2, 0, 0};
        r->windows[2].id = 9;
        WindowPart part;
        part.contour.push_back({0, 0});
        part.contour.push_back({0, 1e5f});
        r->windows[2].parts.push_back(part);
      },
      "reference_window_3.png", "window 1 (id 9, longest contour 2e+05 px) exceeds");
  add(
      "a window contour beyond the budget in a record counting no files",
      [](ReferenceData* r) {
        r->windows.resize(2);
        r->windows[1].id = 9;
        WindowPart part;
        part.contour.push_back({0, 0});
        part.contour.push_back({0, 1e5f});
        r->windows[1].parts.push_back(part);
      },
      "the window files", "window 1 (id 9, longest contour 2e+05 px) exceeds");
  add(
      "region masks of the whole panel, many times",
      [](ReferenceData* r) { r->regionGroups.assign(300, {square(0, 0, 50)}); },
      "reference_panel_info.png", "the mask area of 300 region groups");
  add(
      "a region template of 2000 x 2000 px",
      [](ReferenceData* r) {
        r->hierarchy.basicInfos["pad"] = BasicInfo{"", 2, {}};
        HierarchyNode node;
        node.box = {0, 0, 2000, 2000};
        node.transform = cv::Mat::eye(2, 3, CV_64F);
        r->hierarchy.nodes["pad"] = {node, node};
      },
      "reference_panel_hierarchy.png",
      "the mask area of 1 region templates (the largest, pad, 2e+03 x 2e+03 px) with 2 placements");
  add(
      "step points beyond the budget",
      [](ReferenceData* r) { r->stepPoints.assign(10, std::vector<StepPoint>(5000)); },
      "reference_step_info.png", "the expansion of the step points and polygons exceeds");
  return cases;
}

// Checks a verdict: none when `file` is empty, else a refusal naming `file`
// whose reason starts with `reasonStart`.
void expectVerdict(const std::optional<pcb::GeometryExcess>& excess, const std::string& file,
                   const std::string& reasonStart) {
  if (file.empty()) {
    EXPECT_FALSE(excess.has_value()) << excess->file << ": " << excess->reason;
    return;
  }
  ASSERT_TRUE(excess.has_value());
  EXPECT_EQ(file, excess->file);
  EXPECT_EQ(0u, excess->reason.find(reasonStart)) << excess->reason;
}

TEST(GeometryBudgetTest, ARecordBeyondTheBudgetIsRefusedByFileAndCause) {
  for (const ExcessCase& c : excessCases()) {
    SCOPED_TRACE(c.name);
    expectVerdict(pcb::findGeometryExcess(c.record, kPanel, smallLimits()), c.file, c.reason);
  }
}

// Where a filled point may lie on the 100 x 50 panel with the factor 2: from
// -200 to 300 across, -100 to 150 down, in the pixels of each fill's own
// rounding (a marked polyline's truncation takes -201 to -200, so the cases
// beyond lie two pixels out).
struct BoundCase {
  const char* name;
  cv::Point2f point;
  bool accepted;
};

const BoundCase kBoundCases[] = {
    {"inside", {50, 25}, true},
    {"on the left bound", {-200, 0}, true},
    {"on the right bound", {300, 0}, true},
    {"on the top bound", {0, -100}, true},
    {"on the bottom bound", {0, 150}, true},
    {"two pixels beyond the left bound", {-202, 0}, false},
    {"two pixels beyond the right bound", {302, 0}, false},
    {"two pixels above the top bound", {0, -102}, false},
    {"two pixels below the bottom bound", {0, 152}, false},
    {"far above", {0, -1e9f}, false},
    {"not a number", {std::nanf(""), 0}, false},
    {"infinite", {0, std::numeric_limits<float>::infinity()}, false},
};

TEST(GeometryBudgetTest, AFilledPointBeyondTheCoordinateBoundIsRefused) {
  pcb::LoadLimits limits;
  limits.coordinateBoundFactor = 2;
  const Points base = square(10, 10, 5);
  for (const BoundCase& c : kBoundCases) {
    for (const char* member : {"region group 0: ", "outline ", "marked polyline group 0: "}) {
      SCOPED_TRACE(std::string(c.name) + " in " + member);
      ReferenceData record;
      record.scale = 1.0f;
      Points polygon = base;
      polygon.push_back(c.point);
      if (member[0] == 'r') record.regionGroups = {{polygon}};
      if (member[0] == 'o') record.outlines = {polygon};
      if (member[0] == 'm') record.markedPolylineGroups = {{MarkedPolyline{1, polygon}}};
      const std::optional<pcb::GeometryExcess> excess =
          pcb::findGeometryExcess(record, kPanel, limits);
      expectVerdict(excess, c.accepted ? "" : "reference_panel_info.png",
                    std::string(member) + "point (");
      if (!c.accepted && excess.has_value()) {
        EXPECT_NE(std::string::npos,
                  excess->reason.find("px lies more than 2 panel sizes outside the panel image"));
      }
    }
  }
}

// The bound is in pixels: the scale moves a reference point across it.
TEST(GeometryBudgetTest, TheCoordinateBoundAppliesToScaledPoints) {
  pcb::LoadLimits limits;
  limits.coordinateBoundFactor = 2;
  ReferenceData record;
  record.regionGroups = {{{{100, 10}, {110, 10}, {110, 20}}}};
  record.scale = 2.0f;
  EXPECT_FALSE(pcb::findGeometryExcess(record, kPanel, limits).has_value());
  record.scale = 4.0f;
  EXPECT_TRUE(pcb::findGeometryExcess(record, kPanel, limits).has_value());
}

// Template regions are drawn in the hierarchy's frame into their template's
// mask: the bound is taken around that mask, in mask sizes, at least panel
// sizes (here a 10 x 10 box on the 100 x 50 panel, factor 2: x from -200 to
// 210, y from -100 to 110).
TEST(GeometryBudgetTest, ATemplateRegionPointFarOutsideItsMaskIsRefused) {
  pcb::LoadLimits limits;
  limits.coordinateBoundFactor = 2;
  struct Case {
    cv::Point point;
    bool accepted;
  };
  for (const Case c :
       {Case{{5, 5}, true}, Case{{-200, 110}, true}, Case{{210, -100}, true},
        Case{{-201, 0}, false}, Case{{0, 111}, false}, Case{{0, -2000000000}, false}}) {
    SCOPED_TRACE(std::to_string(c.point.x) + ", " + std::to_string(c.point.y));
    ReferenceData record;
    record.scale = 1.0f;
    record.hierarchy.basicInfos["pad"] = BasicInfo{"", 2, {{{0, 0}, {9, 0}, c.point}}};
    HierarchyNode node;
    node.box = {0, 0, 10, 10};
    node.transform = cv::Mat::eye(2, 3, CV_64F);
    record.hierarchy.nodes["pad"] = {node};
    expectVerdict(pcb::findGeometryExcess(record, kPanel, limits),
                  c.accepted ? "" : "reference_panel_hierarchy.png",
                  "region pad of template pad: point (");
  }
}

}  // namespace
