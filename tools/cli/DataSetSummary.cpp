/*
 * Turns the data set left by a purpose call into one JSON object whose keys keep the order they
 * are added in. Small helpers render a stamp, an image, a parameter or a point; the functions
 * above them combine these into one record per member, and summarizeDataSet joins the records.
 * Members that carry a stamp get a "loaded" key, by which the summary printer tells them from
 * plain groups. The data set itself is only read, but the reference version comes from the
 * reference folder at the time of the call.
 */
#include "cli/DataSetSummary.h"

#include <opencv2/core.hpp>

#include "cli/ToolDocument.h"
#include "common/PathText.h"
#include "dataset/OfflineData.h"
#include "findings/OffCopper.h"
#include "findings/StringEnds.h"
#include "reference/VersionFile.h"

namespace pcb::tool {

namespace {

using json = nlohmann::ordered_json;

// The fallback matters because a JSON string cannot be built from a null character pointer.
const char* typeName(PCBOfflineDataRef::Type type) {
  const char* name = referenceTypeName(type);
  return name != nullptr ? name : "unknown";
}

// The stamp of one file: whether it is loaded, its path (as the operating
// system writes it and as the library's path text) and its write time at
// the last read; the last three null before any read.
json stampOf(const LoadStamp& stamp) {
  // The keys are added in the order loaded, path, pathText, writeTime, and the ordered JSON type
  // keeps that order in the output.
  json member = {{"loaded", stamp.loaded}};
  member.update(pathMembers(stamp.path));
  member["writeTime"] = isoWriteTime(stamp.writeTime);
  return member;
}

// The stamp keys come first. Since update() overwrites equal keys, `content` must not use a
// stamp's key names, or it would replace the stamp's values.
json withStamp(const LoadStamp& stamp, json content) {
  json member = stampOf(stamp);
  member.update(content);
  return member;
}

// The stamp of a reference set holds the path texts of its files run
// together, each starting with the folder's path text, and their write
// times of kWriteTimeLength characters each: one entry per file.
constexpr std::size_t kWriteTimeLength = 19;  // "%Y-%m-%d %H:%M:%S"

// Splits the joined path text at each occurrence of the folder prefix. With prefix P and the text
// "Pa.pngPb.png", the first pass cuts "Pa.png" and the second "Pb.png". A path text that does not
// begin with the prefix, an empty one included, gives an empty array.
json referenceFilesOf(const LoadStamp& stamp, const std::string& folder) {
  json files = json::array();
  const std::string prefix = toWindowsPath(folder) + "\\\\";
  std::size_t start = startsWith(stamp.path, prefix) ? 0 : std::string::npos;
  for (std::size_t index = 0; start != std::string::npos; ++index) {
    // The search begins behind the current prefix; begun at `start` it would find the same prefix
    // again and the loop would not end. For the last file `next` is npos, so substr runs to the
    // end of the text and the loop then stops.
    const std::size_t next = stamp.path.find(prefix, start + prefix.size());
    const std::string pathText = stamp.path.substr(start, next - start);
    json file = pathMembers(pathText);
    // File 0 takes characters 0 to 18 and file 1 takes 19 to 37. The size test below gives null
    // when there are fewer times than paths, where substr could otherwise throw for a position
    // past the end.
    const std::size_t timeAt = index * kWriteTimeLength;
    file["writeTime"] = timeAt < stamp.writeTime.size()
                            ? isoWriteTime(stamp.writeTime.substr(timeAt, kWriteTimeLength))
                            : json(nullptr);
    files.push_back(file);
    start = next;
  }
  return files;
}

// Geometry is read from several files, so a "files" array takes the place of the single path and
// write time that withStamp gives.
json withReferenceStamp(const LoadStamp& stamp, const std::string& folder, json content) {
  json member = {{"loaded", stamp.loaded}, {"files", referenceFilesOf(stamp, folder)}};
  member.update(content);
  return member;
}

// Width and height (0 when empty) and, for an 8-bit grayscale image, its
// set pixels (null otherwise).
json imageOf(const cv::Mat& image) {
  // countNonZero accepts single-channel images only, so other types are never passed to it. Null
  // then means "not counted", while 0 means a counted image without set pixels.
  const bool counted = !image.empty() && image.type() == CV_8UC1;
  return {{"width", image.cols},
          {"height", image.rows},
          {"nonZeroPixels", counted ? json(cv::countNonZero(image)) : json(nullptr)}};
}

// An unset parameter becomes null, so its stored value is not mistaken for one that was given. The
// text printer shows this null as "unset".
template <class T>
json paramOf(const Param<T>& param) {
  return param.isSet ? json(param.value) : json(nullptr);
}

// The floats widen to double in JSON, so 0.1f is written as 0.10000000149011612.
json pointOf(cv::Point2f p) { return json::array({p.x, p.y}); }

// Adds up all windows in one pass. "linesOffCopper" counts single lines, whereas
// "offCopperWindows" holds window ids and can grow long, which is why the text printer shortens
// lists.
json lineCounts(const ReferenceGeometry& geometry) {
  std::size_t lines = 0, points = 0, controlPoints = 0, features = 0, unlabelled = 0;
  for (const WindowGeometry& window : geometry.windows) {
    lines += window.lines.lines.size();
    controlPoints += window.controlPoints.size();
    features += window.features.size();
    for (const ContourLine& line : window.lines.lines) {
      points += line.points.size();
      if (onNoCopper(line)) ++unlabelled;
    }
  }
  return {{"windows", geometry.windows.size()},
          {"lines", lines},
          {"linePoints", points},
          {"controlPoints", controlPoints},
          {"features", features},
          {"linesOffCopper", unlabelled},
          {"offCopperWindows", offCopperWindowIds(geometry)}};
}

// `folder` must be the one the geometry was loaded from: it locates the version and is also the
// prefix that splits the stamp into files. The version is read even when the geometry is not
// loaded.
json geometryOf(const ReferenceGeometry& geometry, const std::string& folder) {
  const ReferenceVersion version = referenceVersionOf(folder);
  std::size_t placements = 0;
  for (const RegionTemplate& t : geometry.regionTemplates) placements += t.placements.size();
  // Empty masks are counted within "regionMasks" too, so this is a subset of that count and not an
  // addition to it.
  std::size_t emptyMasks = 0;
  for (const RegionMask& m : geometry.regionMasks) emptyMasks += m.mask.empty() ? 1 : 0;
  // "markedValuePixels" counts pixels that differ from 128: the comparison gives a mask that is
  // nonzero where they differ, so the values 128, 128, 0, 255 count as 2. An empty image is
  // reported as 0 without being compared.
  json content = {{"version", version.text},
                  {"versionAccepted", version.accepted},
                  {"scale", geometry.scale},
                  {"scalePerMm", geometry.scalePerMm},
                  {"drills", geometry.drills.size()},
                  {"regionTemplates", geometry.regionTemplates.size()},
                  {"templatePlacements", placements},
                  {"regionMasks", geometry.regionMasks.size()},
                  {"emptyRegionMasks", emptyMasks},
                  {"markedValuePixels",
                   geometry.valueImage.empty() ? 0 : cv::countNonZero(geometry.valueImage != 128)},
                  {"stepPoints", geometry.stepPoints.size()},
                  {"stepPolygons", geometry.stepPolygons.size()}};
  content.update(lineCounts(geometry));
  return withReferenceStamp(geometry.stamp, folder, content);
}

// The numbered patch and mark lists of the CCD targets are reported as one sum each. Only the
// geometry record needs `folder` beyond showing it; the other members carry a path of their own in
// their stamps.
json referenceSetOf(const ReferenceSet& set, const std::string& folder) {
  const CcdTargetSet& ccd = set.ccdTargets.value;
  return {{"folder", folder},
          {"ccdTargets",
           withStamp(set.ccdTargets.stamp,
                     {{"scale", ccd.scale},
                      {"patches", ccd.patches1.size() + ccd.patches2.size()},
                      {"marks", ccd.marks1.size() + ccd.marks2.size() + ccd.marks3.size()}})},
          {"registrationTargets", withStamp(set.registrationTargets.stamp,
                                            {{"count", set.registrationTargets.value.size()}})},
          {"complementTargets",
           withStamp(set.complementTargets.stamp, {{"count", set.complementTargets.value.size()}})},
          {"panelImage", withStamp(set.panelImage.stamp, imageOf(set.panelImage.value))},
          {"panelCriticalImage",
           withStamp(set.panelCriticalImage.stamp, imageOf(set.panelCriticalImage.value))},
          {"geometry", geometryOf(set.geometry, folder)}};
}

// Serves both the online and the temporary online settings, so a key added here appears in both
// records. RankOptions is written as held, without the isSet test the other values go through.
json onlineSettingsOf(const OnlineSettings& s) {
  return withStamp(s.stamp, {{"Version", paramOf(s.Version)},
                             {"DebugView", paramOf(s.DebugView)},
                             {"RankOptions", s.RankOptions},
                             {"winBorder", paramOf(s.GlobalSettings.winBorder)},
                             {"border", paramOf(s.GlobalSettings.border)},
                             {"laminateThresh", paramOf(s.OnlinePanelInfo.laminateThresh)},
                             {"conductorThresh", paramOf(s.OnlinePanelInfo.conductorThresh)},
                             {"refScale", paramOf(s.Registration.refScale)},
                             {"SummerizeMode", paramOf(s.Summerize.mode)}});
}

json learnSettingsOf(const LearnSettings& s) {
  return withStamp(s.stamp, {{"winBorder", paramOf(s.GlobalSettings.winBorder)},
                             {"border", paramOf(s.GlobalSettings.border)},
                             {"laminateThresh", paramOf(s.OnlinePanelInfo.laminateThresh)},
                             {"conductorThresh", paramOf(s.OnlinePanelInfo.conductorThresh)},
                             {"thinLength", paramOf(s.Etch.thinLength)},
                             {"refScale", paramOf(s.Registration.refScale)},
                             {"stretchingMode", paramOf(s.Stretching.mode)}});
}

// Returns three keys for the caller to merge at the top level. colorMode is written as its
// enumerator's number, so renumbering that enum changes the document. A pair of plain numbers in
// braces, as for imageSize, becomes a JSON array, while name and value pairs become an object.
json stageResultsOf(const OfflineData& data) {
  const Stage1Result& one = data.stage1Result;
  const Stage2Result& two = data.stage2Result;
  const Stage3Result& three = data.stage3Result;
  return {{"stage1Result", withStamp(one.stamp, {{"state", one.state},
                                                 {"cameraCenter", one.cameraCenter},
                                                 {"matchRef", pointOf(one.matchRef)},
                                                 {"matchOnline", pointOf(one.matchOnline)}})},
          {"stage2Result", withStamp(two.stamp, {{"state", two.state},
                                                 {"colorMode", static_cast<int>(two.colorMode)},
                                                 {"binarizateThresh", two.binarizateThresh},
                                                 {"registrationKeys", two.registration.keys.size()},
                                                 {"conductorHist1D", imageOf(two.conductorHist1D)},
                                                 {"laminateHist1D", imageOf(two.laminateHist1D)}})},
          {"stage3Result",
           withStamp(three.stamp, {{"state", three.state},
                                   {"imageSize", {three.imageSize.width, three.imageSize.height}},
                                   {"refOffset", {three.refOffset.x, three.refOffset.y}},
                                   {"thinLength", three.thinLength}})}};
}

}  // namespace

ReferenceVersion referenceVersionOf(const std::string& referenceFolder) {
  ReferenceVersion version;
  const DecodeResult read = readVersionText(toWindowsPath(referenceFolder), &version.text);
  // A failed read puts its reason in the text, so this text is for display and need not be a
  // version. The next line tests read.ok() first, which keeps such a text from reaching
  // compareVersion.
  if (!read.ok()) version.text = "unreadable (" + read.reason() + ")";
  version.accepted = read.ok() && compareVersion(version.text) == 0;
  return version;
}

// `folders` must be those the data set was loaded from, because the reference records use them to
// split stamps. The station configurations are reported only as present or not. The defect type
// count is 0 unless the value is an object, since size() would count an array's elements or return
// 1 for a plain value.
json summarizeDataSet(const OfflineData& data, Purpose purpose, int ccd,
                      const PCBOfflineDataRef& ref, const DataFolders& folders) {
  const StationCalibration& calibration = data.stationCalibration;
  json summary = {
      {"purpose", purposeName(purpose)},
      {"ccd", ccd},
      {"success", ref.valid()},
      {"type", typeName(ref.type)},
      {"stationCalibration",
       withStamp(calibration.stamp, {{"stationConfig", !calibration.stationConfig.is_null()},
                                     {"ccdConfig", !calibration.ccdConfig.is_null()}})},
      {"inspectReference", referenceSetOf(data.inspectReference, folders.inspectReferenceFolder)},
      {"learnReference", referenceSetOf(data.learnReference, folders.learnReferenceFolder)},
      {"defectTypes",
       withStamp(data.defectTypes.stamp,
                 {{"topLevelKeys",
                   data.defectTypes.value.is_object() ? data.defectTypes.value.size() : 0}})},
      {"onlineSettings", onlineSettingsOf(data.onlineSettings)},
      {"temporaryOnlineSettings", onlineSettingsOf(data.temporaryOnlineSettings)},
      {"learnSettings", learnSettingsOf(data.learnSettings)}};
  // The stage results stand beside the other members, not in a group of their own; being new keys,
  // they go to the end.
  summary.update(stageResultsOf(data));
  return summary;
}

}  // namespace pcb::tool
