/*
 * Builds fixed sample records in memory, from single windows and drills to a nested panel
 * hierarchy. Fields mostly get distinct values and lists of different lengths, so a swapped or
 * skipped field tends to show in a comparison. Empty lists and default-built elements are mixed in
 * with filled ones to cover zero counts. Each function returns a new object, and sampleWindow and
 * sampleTarget take a number that lets a caller tell several records apart.
 */
#include "support/SampleRecords.h"

namespace pcbtest {

namespace {

HierarchyNode node(const std::string& name) {
  HierarchyNode n;
  n.kind = 7;
  n.name = name;
  n.box = cv::Rect2f(1, 2, 3, 4);
  // Filled row by row: an identity with a translation of (5, 6).
  n.transform = (cv::Mat_<double>(2, 3) << 1, 0, 5, 0, 1, 6);
  return n;
}

}  // namespace

ReferenceWindow sampleWindow(std::uint32_t id) {
  ReferenceWindow window;
  window.id = id;
  // Above the largest signed 32-bit value, so handling it as signed would turn it negative.
  window.second = 0xdeadbeef;
  window.roi = cv::Rect2f(1.0f, 2.0f, 30.0f, 40.0f);
  WindowPart part;
  part.partFlag = 3;
  part.controlPoints = {{0, 0}, {1, 0}};
  part.contour = {{0, 0}, {2, 0}, {2, 2}};
  part.auxPoints = {{5, 5}};
  PartItem item;
  item.value = 9;
  item.points = {{0, 0}, {1, 1}, {2, 2}};
  part.items.push_back(item);
  window.parts.push_back(part);
  window.parts.emplace_back();  // a part with nothing in it
  WindowFeature feature;
  feature.header = {1, 2, 3};
  feature.boundary = {{7, 7}, {8, 8}};
  feature.center = {4.5f, 5.5f};
  feature.size = 6.0f;
  feature.polygons.push_back({{1, 1}, {2, 2}});
  feature.wordsA = {10, 11};
  feature.wordsB = {12};
  feature.corners = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  feature.width = 2.5f;
  feature.code = 77;
  feature.pair = {1, 2, 3, 4, 5, 6, 7, 8};
  feature.polygonsB.push_back({{3, 3}});
  feature.block = {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
  // Adds one polygon without points, which is different from having no polygons: the outer count
  // is 1 and the inner count 0.
  feature.polygonsC.push_back({});
  feature.wordsC = {99};
  feature.trail = {{6, 6}};
  window.features.push_back(feature);
  return window;
}

ReferenceData samplePanel() {
  ReferenceData panel;
  panel.scale = 2.5f;
  // The four bytes all differ, so a reversed byte order would give 0x04030201 instead.
  panel.panelAux = 0x01020304;
  // Two groups: the first holds one region of three points, the second is empty.
  panel.regionGroups = {{{{0, 0}, {1, 0}, {1, 1}}}, {}};
  // The cast wraps -3 to 0xFFFFFFFD, a value that reads as negative only when taken as signed.
  panel.markedPolylineGroups = {{MarkedPolyline{static_cast<std::uint32_t>(-3), {{1, 1}, {2, 2}}}}};
  panel.outlines = {{{5, 5}, {6, 6}}};
  return panel;
}

StepPoint stepPoint(float x, float y) {
  StepPoint point;
  point.kind = 4;
  point.x = x;
  point.y = y;
  point.extra = {1, 2, 3, 4};
  return point;
}

// Builds a new matrix on each call, so the placements in sampleStep do not share pixel data, as
// copies of one cv::Mat would.
cv::Mat affine(double dx, double dy) { return (cv::Mat_<double>(2, 3) << 1, 0, dx, 0, 1, dy); }

StepRecord sampleStep() {
  StepRecord step;
  step.name = "step";
  step.codes = {1, 2, 3, 4};
  step.points = {stepPoint(2, 3), stepPoint(0, 0)};
  step.polygons = {{{0, 0}, {1, 0}}};
  // Three translations that differ from one another, so a changed order or a lost entry can be
  // seen.
  step.placements = {affine(0, 0), affine(10, 5), affine(20, 0)};
  step.extents = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};
  step.regionGroups = {{{{1, 1}}}};
  return step;
}

PanelHierarchy sampleHierarchy() {
  PanelHierarchy hierarchy;
  hierarchy.headBlock = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  hierarchy.basicInfos["pad"] = BasicInfo{"pad text", 2, {{{0, 0}, {4, 0}, {4, 4}}}};
  HierarchyNode board = node("board");
  // The same key holds two nodes of the same name, while the next key holds an empty list; both
  // must remain distinct from a missing key.
  board.children["chip"] = {node("chip"), node("chip")};
  board.children["empty"] = {};
  // Stores a copy of `board`, so its children have to be filled in before this line.
  hierarchy.nodes["board"] = {board};
  return hierarchy;
}

ClassifiedDrill sampleDrill() {
  ClassifiedDrill drill;
  drill.x = 10;
  drill.y = 20;
  drill.radius = 1.5f;
  drill.contours1 = {{{0, 0}, {1, 1}}};
  drill.id = 42;
  drill.attr = 0xffffffffu;
  drill.flag = true;
  drill.attr2 = 3;
  // An empty contour comes first, so the single point belongs to the second one.
  drill.contours2 = {{}, {{2, 2}}};
  return drill;
}

DrillClass sampleClass() {
  DrillClass drillClass;
  // Negative, so reading the id as unsigned would show.
  drillClass.id = -4;
  drillClass.attr = 8;
  drillClass.outline = {{0, 0}, {5, 0}, {5, 5}};
  drillClass.contours1 = {{{1, 1}}};
  drillClass.circles = {DrillCircle{1, 2, 3, {{{4, 4}}}}};
  drillClass.shapes = {DrillShape{{{6, 6}}, {{{7, 7}}}}};
  return drillClass;
}

TargetRecord sampleTarget(std::uint32_t first) {
  TargetRecord target;
  // Only the first word depends on the argument; the rest of the record is the same for every
  // call.
  target.info = {first, 2, 3, 4, 5, 6};
  target.param1 = {1, 1, 1, 1, 2, 2, 2, 2};
  target.image1 = cv::Mat(2, 3, CV_8UC1, cv::Scalar(9));
  target.param2 = {3, 0, 0, 0, 0, 0, 0, 0};
  target.param3 = {4, 0, 0, 0, 0, 0, 0, 0};
  // Differs from image1 in size, depth and channel count, so mixing up the two images or their
  // types is visible. The three values are exact as floats.
  target.image2 = cv::Mat(1, 1, CV_32FC3, cv::Scalar(0.5, 1.5, 2.5));
  return target;
}

CcdTargetSet sampleCcdTargets() {
  CcdTargetSet set;
  set.scale = 0.5f;
  set.offset = {7, 8};
  set.patches1 = {TargetPatch{cv::Mat(2, 2, CV_8UC1, cv::Scalar(1)), {1}, 11}};
  // The first mark has an empty image but filled lists, the second an image but empty lists, so
  // neither part can be inferred from the other.
  set.marks2 = {TargetMark{cv::Mat(), {2}, {3}, 12},
                TargetMark{cv::Mat(1, 4, CV_16UC1), {}, {}, 13}};
  // A single mark left at its defaults, so the list has one entry rather than none.
  set.marks3 = {TargetMark{}};
  return set;
}

}  // namespace pcbtest
