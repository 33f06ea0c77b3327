// Writes the seed corpus of every fuzz target: valid streams made by the
// test byte-record writer and the sample data-set generator, and valid JSON
// documents, one folder per target.
//
// Usage: pcb_fuzz_seeds OUTPUT_FOLDER

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <opencv2/imgcodecs.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "ReferencePathInput.h"
#include "SampleBoard.h"
#include "reference/WindowDecoder.h"
#include "support/DataSetWriter.h"
#include "support/PngFiles.h"
#include "support/SampleRecords.h"
#include "testing/ByteRecordWriter.h"

namespace {

namespace fs = std::filesystem;
using pcb::Bytes;
using Seeds = std::vector<Bytes>;

// Copies by iterator, so a NUL inside the text is kept and no terminator is added.
Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The lists filled here hold at least one entry each, so the stream has elements to encode and not
// just empty lists. windowSeeds() places this window on both sides of a default one.
ReferenceWindow richWindow() {
  ReferenceWindow window;
  window.id = 7;
  window.roi = {1, 2, 30, 40};
  WindowPart part;
  part.partFlag = 1;
  // The control points return to their start at (1, 1), while the contour below lists three
  // corners without repeating the first.
  part.controlPoints = {{1, 1}, {2, 1}, {1, 1}};
  part.contour = {{0, 0}, {4, 0}, {4, 4}};
  part.auxPoints = {{2, 2}};
  part.items.push_back(PartItem{3, {{0, 0}, {1, 1}, {2, 2}}});
  window.parts.push_back(part);
  WindowFeature feature;
  feature.header = {1, 2, 3};
  feature.boundary = {{0, 0}, {5, 5}};
  feature.polygons.push_back({{3, 3}, {4, 4}});
  feature.wordsA = {9};
  feature.corners = {{1, 2}};
  feature.polygonsC.push_back({{6, 6}});
  feature.wordsC = {1, 2};
  feature.trail = {{8, 8}};
  window.features.push_back(feature);
  return window;
}

Seeds windowSeeds() {
  // Three lengths: no window, one default window, and three windows with the default one in the
  // middle, so a reader goes from a filled record to an empty one and back within one stream.
  return {pcb::windowFileStream({}), pcb::windowFileStream({ReferenceWindow()}),
          pcb::windowFileStream({richWindow(), ReferenceWindow(), richWindow()})};
}

StepRecord placedStep() {
  StepRecord step;
  step.name = "step";
  step.codes = {1, 2, 3, 4};
  // The first point leaves its last member empty and the second gives it four values, so both
  // cases follow each other in one list.
  step.points = {StepPoint{1, 2, 3, {}}, StepPoint{2, 5, 6, {1, 1, 1, 1}}};
  step.polygons = {{{0, 0}, {1, 0}, {1, 1}}};
  // The matrices differ in element type and size: 2x3 double, 2x3 float and 2x2 float. Read as an
  // affine transform, the second one shifts by (10, 5), so (1, 1) goes to (11, 6).
  step.placements = {cv::Mat::eye(2, 3, CV_64F), (cv::Mat_<float>(2, 3) << 1, 0, 10, 0, 1, 5),
                     cv::Mat::eye(2, 2, CV_32F)};
  step.extents.emplace_back();
  step.regionGroups = {{{{2, 2}}}};
  return step;
}

// The panel target reads its input both as panel information and as a step
// file, so it is seeded with both.
Seeds panelInfoSeeds() {
  ReferenceData panel;
  panel.scale = 2.0f;
  panel.panelAux = 5;
  // In this list and the next, an empty group follows a filled one, which gives a zero length
  // after real elements.
  panel.regionGroups = {{{{0, 0}, {1, 1}}}, {}};
  panel.markedPolylineGroups = {{MarkedPolyline{1, {{1, 1}, {2, 2}}}}, {}};
  panel.outlines = {{{0, 0}, {9, 0}, {9, 9}}};
  StepRecord bare;
  bare.name = "bare";
  bare.points.emplace_back();
  // Two panel streams, then two step streams. The last holds the full step followed by one with
  // only a name and a default point, so a reader that carried state over from the first step would
  // show it in the second.
  return {pcb::panelInfoStream(pcb::ReferenceFolderContent::unitScalePanel()),
          pcb::panelInfoStream(panel), pcb::stepInfoStream({}),
          pcb::stepInfoStream({placedStep(), bare})};
}

Seeds hierarchySeeds() {
  PanelHierarchy hierarchy;
  hierarchy.basicInfos["region"] = BasicInfo{"text", 2, {{{1, 1}, {5, 1}, {5, 5}}}};
  // This entry has an empty text, no polygons and no node list under its key, unlike "region",
  // which appears in both maps.
  hierarchy.basicInfos["other"] = BasicInfo{"", 1, {}};
  HierarchyNode leaf;
  leaf.name = "leaf";
  leaf.box = {0, 0, 3, 3};
  leaf.transform = cv::Mat::eye(2, 3, CV_64F);
  // Copied once the box and transform are set and before there are children, so the parent differs
  // from the leaf only in its name and in the children added below.
  HierarchyNode node = leaf;
  node.name = "node";
  // A key leads to a list of nodes: "leaf" gives two equal children and "empty" gives none. The
  // tree is therefore two levels deep, with a repeated node and an empty list in it.
  node.children["leaf"] = {leaf, leaf};
  node.children["empty"] = {};
  hierarchy.nodes["region"] = {node};
  return {pcb::hierarchyStream(PanelHierarchy()), pcb::hierarchyStream(hierarchy)};
}

Seeds drillSeeds() {
  ClassifiedDrill drill;
  drill.x = 3;
  drill.radius = 1.5f;
  drill.contours1 = {{{1, 1}, {2, 2}}};
  drill.flag = true;
  drill.contours2 = {{{3, 3}}};
  DrillClass drillClass;
  drillClass.id = 4;
  drillClass.outline = {{0, 0}, {2, 0}, {2, 2}};
  drillClass.contours1 = {{{1, 1}}};
  drillClass.circles.push_back(DrillCircle{1, 1, 0.5f, {{{1, 1}}}});
  drillClass.shapes.push_back(DrillShape{{{0, 0}, {1, 1}}, {{{2, 2}}}});
  // The first stream has neither drills nor classes. The second repeats one drill, so that equal
  // neighbours occur, and adds a single class with one circle and one shape.
  return {pcb::drillsStream({}, {}), pcb::drillsStream({drill, drill}, {drillClass})};
}

Seeds targetRecordSeeds() {
  TargetRecord record;
  record.info = {1, 2, 3, 4, 5, 6};
  // The two images differ in shape and depth: 2x3 bytes and 1x2 floats. The default record that
  // follows in the second stream leaves its images unset.
  record.image1 = cv::Mat::ones(2, 3, CV_8UC1);
  record.image2 = cv::Mat::ones(1, 2, CV_32FC1);
  return {pcb::targetRecordsStream({}), pcb::targetRecordsStream({record, TargetRecord()})};
}

Seeds ccdTargetSeeds() {
  CcdTargetSet targets;
  targets.scale = 2.0f;
  // The filled images cover three element types: 8-bit, signed 16-bit and three-channel 8-bit. The
  // second marks list stays empty and the third gets one default mark.
  targets.patches1.push_back(TargetPatch{cv::Mat::ones(2, 2, CV_8UC1), {}, 1});
  targets.patches2.push_back(TargetPatch{cv::Mat::ones(1, 3, CV_16SC1), {}, 2});
  targets.marks1.push_back(TargetMark{cv::Mat::ones(1, 1, CV_8UC3), {}, {}, 3});
  targets.marks3.emplace_back();
  return {pcb::ccdTargetsStream(CcdTargetSet()), pcb::ccdTargetsStream(targets)};
}

Seeds versionSeeds() {
  // Besides streams with three numbers, one of them negative, there is the bare text "3.19.2". The
  // version target also hands its raw input to the version rule, and this seed gives that path a
  // well-formed text.
  return {pcb::versionStream(3, 19, 0), pcb::versionStream(3, 18, 5), pcb::versionStream(-1, 0, 4),
          bytesOf("3.19.2")};
}

Seeds onlineSettingsSeeds() {
  // The last document changes the shapes: RankOptions is an array where the document before it has
  // an object, and GlobalSettings is a number where other seeds have an object.
  return {bytesOf(pcbtest::kOnlineSettingsDocument),
          bytesOf(R"({"DebugView": true, "Version": 3, "RankOptions": {"critical": 2, "minor": -1},
              "OnlineAlign": {"refOffset": [1, 2], "initErrorSize": [2048, 1536]},
              "Binarization": {"histThresh": 40.5}, "DrillDetector": {"shiftEnable": false},
              "LineDetector": {"maxSizeEnable": 0,
                  "criterions": {"critical": {"minSizeAbsolute": 0.2}, "default": {}}},
              "TopologyDetector": {"criterions": {"default": {"island": {"size": 3}}}},
              "AnomalyColor": {"conductorEnable": true,
                  "criterions": {"default": {"conductor": {"threshold": 12.7}}}},
              "PostProcessing": {"OxideFilter": {"enable": true}, "UncriticalFilter": {}},
              "Summerize": {"mode": 7}})"),
          bytesOf(R"({"RankOptions": [5, 6], "GlobalSettings": 5})")};
}

Seeds learnSettingsSeeds() {
  // The sections of the second document hold one to three keys, and "POA" holds none, so a reader
  // meets sections that are present but sparse.
  return {bytesOf(pcbtest::kLearnSettingsDocument),
          bytesOf(R"({"DrillThickness": 0.35, "Etch": {"thinLength": 2},
              "OnlinePanelInfo": {"laminateThresh": 60}, "GlobalSettings": {"winBorder": 4},
              "OnlineAlign": {"preOffset": [3, 4], "matchWindowSize": [64, 48]},
              "Stretching": {"mode": "RGB", "modeOptions": ["RGB", "GRAY"], "greenMax": 7},
              "ColorWidth": {"red": 1}, "Binarization": {"relativeLowThresh": 5},
              "Registration": {"refScale": 3}, "POA": {}})")};
}

// Adds to the stage's own document an object without keys and a root that is an array instead of
// an object.
Seeds stageSeeds(const char* document) {
  return {bytesOf(document), bytesOf("{}"), bytesOf("[1, 2]")};
}

// The documents of every reader, each behind the byte that picks its
// reader in the refused-key target, and refused ones of each kind.
Seeds refusedKeySeeds() {
  // The number must stay the one the refused-key target uses for that reader. Reader 0 is listed
  // twice, so its refused document gets the same leading byte. The lists give 3 + 1 + 2 + 3 + 3 +
  // 3 = 15 seeds, of which seed-0 to seed-3 begin with 0.
  const std::vector<std::pair<std::uint8_t, Seeds>> documents{
      {0, onlineSettingsSeeds()},
      {0, {bytesOf(R"({"GlobalSettings": {"winBorder": "wide"}})")}},
      {1, learnSettingsSeeds()},
      {2, stageSeeds(pcbtest::kStage1Document)},
      {3, stageSeeds(pcbtest::kStage2Document)},
      {4, stageSeeds(pcbtest::kStage3Document)}};
  Seeds seeds;
  for (const auto& [reader, kind] : documents) {
    for (const Bytes& document : kind) {
      // The braces make a one-byte sequence holding the reader number; with parentheses a vector
      // would take the number as its length.
      Bytes seed{reader};
      seed.insert(seed.end(), document.begin(), document.end());
      seeds.push_back(seed);
    }
  }
  return seeds;
}

// Names and texts, NUL separated, that the page template or the HTML parser
// could take for their own.
Seeds viewerPageSeeds() {
  // A literal passed alone would end at its first NUL, so the lengths are given and must be
  // recounted when a text changes. The second one is 6 + 1 + 12 + 1 + 7 = 27. The first text has
  // no NUL and so gives the viewer target a title and no layers.
  const std::string texts[] = {std::string("boardA / top, ccd 0"),
                               std::string("@DATA@\0/*@SCRIPT@*/\0@TITLE@", 27),
                               std::string("<!--<script>\0</script>\0]]>", 26),
                               std::string("\xe2\x80\xa8\0\xe2\x80\xa9\0\xff\xfe", 10)};
  Seeds seeds;
  for (const std::string& text : texts) seeds.push_back(bytesOf(text));
  return seeds;
}

// Copies at most `count` leading elements. The smaller of the two lengths is taken, so asking for
// 4 of a list of 2 gives both, and an empty list gives an empty one.
template <class List>
List firstOf(const List& list, std::size_t count) {
  return List(list.begin(),
              list.begin() + static_cast<std::ptrdiff_t>(std::min(count, list.size())));
}

// Encodes one data set into the five streams. Drills, drill classes and hierarchy are taken from
// the panel itself, so a caller has to set them there before the call.
pcbfuzz::ReferenceStreams recordStreams(const ReferenceData& panel,
                                        const std::vector<StepRecord>& steps,
                                        const std::vector<ReferenceWindow>& windows) {
  pcbfuzz::ReferenceStreams streams;
  streams[pcbfuzz::kPanelInfo] = pcb::panelInfoStream(panel);
  streams[pcbfuzz::kStepInfo] = pcb::stepInfoStream(steps);
  streams[pcbfuzz::kDrills] = pcb::drillsStream(panel.drills, panel.drillClasses);
  streams[pcbfuzz::kHierarchy] = pcb::hierarchyStream(panel.hierarchy);
  streams[pcbfuzz::kWindows] = pcb::windowFileStream(windows);
  return streams;
}

// The sample board with its panel, step and hierarchy streams as the sample
// writes them, cut down to four windows, four drills and three slots so that
// one run of the whole path stays in the milliseconds.
Bytes sampleBoardSeed() {
  const pcb::SampleBoard board = pcb::buildSampleBoard(1);
  // Serves only to hold the two shortened lists until they are encoded.
  ReferenceData drills;
  drills.drills = firstOf(board.panel.drills, 4);
  drills.drillClasses = firstOf(board.panel.drillClasses, 3);
  std::vector<ReferenceWindow> windows;
  const Bytes& firstFile = board.streams.windowFiles[0];
  // A window file starts with its count, so cutting its bytes would leave a count that no longer
  // fits. It is decoded, shortened as a list and encoded again with the new count.
  if (!pcb::decodeWindowList(firstFile.data(), firstFile.size(), &windows).ok()) {
    throw std::runtime_error("the sample board's first window file does not decode");
  }
  pcbfuzz::ReferenceStreams streams;
  streams[pcbfuzz::kPanelInfo] = board.streams.panelInfo;
  streams[pcbfuzz::kStepInfo] = board.streams.stepInfo;
  streams[pcbfuzz::kDrills] = pcb::drillsStream(drills.drills, drills.drillClasses);
  streams[pcbfuzz::kHierarchy] = board.streams.hierarchy;
  streams[pcbfuzz::kWindows] = pcb::windowFileStream(firstOf(windows, 4));
  return pcbfuzz::joinStreams(streams);
}

// The sample board; the record kinds of the test writer; a set of nothing
// but a scale.
Seeds referencePathSeeds() {
  ReferenceData records = pcbtest::samplePanel();
  records.hierarchy = pcbtest::sampleHierarchy();
  records.drills = {pcbtest::sampleDrill()};
  records.drillClasses = {pcbtest::sampleClass()};
  return {
      sampleBoardSeed(),
      pcbfuzz::joinStreams(recordStreams(records, {pcbtest::sampleStep()},
                                         {pcbtest::sampleWindow(1), pcbtest::sampleWindow(2)})),
      pcbfuzz::joinStreams(recordStreams(pcb::ReferenceFolderContent::unitScalePanel(), {}, {}))};
}

// Small gray images as OpenCV writes them at a few levels and strategies, and
// with each row filter written by hand.
Seeds grayPngSeeds() {
  cv::Mat ramp(9, 13, CV_8UC1);
  // The largest value, at x = 12 and y = 8, is 228 + 56 = 284, which the cast wraps to 28. The
  // lower right corner thus has a sharp drop within an otherwise even ramp.
  for (int y = 0; y < ramp.rows; ++y) {
    for (int x = 0; x < ramp.cols; ++x)
      ramp.at<std::uint8_t>(y, x) = static_cast<std::uint8_t>(x * 19 + y * 7);
  }
  cv::Mat noise(6, 31, CV_8UC1);
  // The upper bound is exclusive, so 256 allows the whole range 0 to 255. The numbers come from
  // OpenCV's default generator, whose state moves on with each draw, so the pixels depend on what
  // was drawn before.
  cv::randu(noise, 0, 256);
  Seeds seeds;
  // Each image gives five seeds: three levels, one fixed strategy and one with hand-written
  // filters. With the single pixel at the end that makes 11.
  for (const cv::Mat& image : {ramp, noise}) {
    for (int level : {0, 1, 9})
      seeds.push_back(pcbtest::encodedPng(image, level, cv::IMWRITE_PNG_STRATEGY_DEFAULT));
    seeds.push_back(pcbtest::encodedPng(image, 6, cv::IMWRITE_PNG_STRATEGY_FIXED));
    // The row number modulo 5 runs through the PNG filter types 0 to 4. The 9 rows of the ramp and
    // the 6 rows of the noise are both enough to reach all five.
    seeds.push_back(pcbtest::filteredGrayPng(
        image, [](int row) { return static_cast<std::uint8_t>(row % 5); }, 6, 40));
  }
  seeds.push_back(pcbtest::encodedPng(cv::Mat(1, 1, CV_8UC1, cv::Scalar(200)), 6, 0));
  return seeds;
}

// A seed that cannot be written is an error: the replay tests would pass on
// the seeds that remain.
void writeSeeds(const fs::path& folder, const Seeds& seeds) {
  // Creates missing parents as well and accepts a folder that already exists, so a corpus can be
  // written over an earlier one.
  fs::create_directories(folder);
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    const fs::path file = folder / ("seed-" + std::to_string(i));
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(seeds[i].data()),
              static_cast<std::streamsize>(seeds[i].size()));
    // Buffered bytes may reach the disk only on closing, so the stream is tested afterwards. A
    // failed open or write also leaves its error state set until this test.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + file.string());
  }
}

void writeCorpus(const char* folder) {
  // The keys are the folder names below the output folder. The whole map is built before the first
  // file is written, so a seed builder that throws leaves nothing written.
  const std::map<std::string, Seeds> corpus{
      {"panel_info", panelInfoSeeds()},
      {"hierarchy", hierarchySeeds()},
      {"window_list", windowSeeds()},
      {"drills", drillSeeds()},
      {"target_records", targetRecordSeeds()},
      {"ccd_targets", ccdTargetSeeds()},
      {"version", versionSeeds()},
      {"online_settings", onlineSettingsSeeds()},
      {"learn_settings", learnSettingsSeeds()},
      {"stage1_result", stageSeeds(pcbtest::kStage1Document)},
      {"stage2_result", stageSeeds(pcbtest::kStage2Document)},
      {"stage3_result", stageSeeds(pcbtest::kStage3Document)},
      {"reference_path", referencePathSeeds()},
      {"gray_png", grayPngSeeds()},
      {"refused_key", refusedKeySeeds()},
      {"byte_record_head", grayPngSeeds()},
      {"viewer_page", viewerPageSeeds()},
  };
  for (const auto& [target, seeds] : corpus) writeSeeds(fs::path(folder) / target, seeds);
}

}  // namespace

// Returns 2 for a wrong call, 1 when building or writing the seeds failed and 0 on success, so a
// build step can stop on a partial corpus.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  try {
    writeCorpus(argv[1]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
    return 1;
  }
  return 0;
}
