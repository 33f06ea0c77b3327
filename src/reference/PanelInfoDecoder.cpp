/*
 * Decodes the panel file and the optional step file of a folder into one ReferenceData. The panel
 * stream fills the scale, region groups, polylines and outlines; the step stream first becomes a
 * list of StepRecords, which expandSteps then multiplies out, one copy of a step's geometry per
 * placement. Placements and the memory budget are checked before that expansion starts.
 * decodePanelInfo collects both results in a local record and hands them over only when every
 * stage has succeeded.
 */
#include "reference/PanelInfoDecoder.h"

#include <iterator>
#include <opencv2/core.hpp>
#include <utility>

#include "common/LoadLimits.h"
#include "common/PathText.h"
#include "reference/ByteRecordImage.h"
#include "reference/ByteRecordReader.h"
#include "reference/PanelInfoLayout.h"

namespace pcb {

namespace {

using namespace panellayout;

bool readMarkedPolyline(ByteRecordReader& reader, MarkedPolyline& polyline) {
  return reader.readU32(polyline.mark) && reader.readPoints2f(polyline.points);
}

bool readMarkedPolylineGroup(ByteRecordReader& reader, std::vector<MarkedPolyline>& group) {
  return reader.readList(group, kMinMarkedPolylineBytes, readMarkedPolyline);
}

// The chain reads the fields in stream order and stops at the first failure, so reordering it
// changes what the bytes mean.
bool readStepRecord(ByteRecordReader& reader, StepRecord& step) {
  return reader.readString(step.name) && reader.readWords(step.codes) &&
         reader.readBlockList(step.points) && reader.readPolygons2f(step.polygons) &&
         reader.readMatrices(step.placements) && reader.readBlockList(step.extents) &&
         reader.readPolygonGroups2f(step.regionGroups);
}

// cv::transform maps 2D points to 2D points with a 2x2 matrix, or with a 2x3 one whose last column
// is a shift. Any other shape would raise or give points of another dimension, so it is turned
// down before mapPoints sees it.
bool isApplicablePlacement(const cv::Mat& placement) {
  const int depth = placement.depth();
  return placement.channels() == 1 && (depth == CV_32F || depth == CV_64F) && placement.rows == 2 &&
         (placement.cols == 2 || placement.cols == 3);
}

// Only placements 1 and up are applied, and only to a step with geometry.
bool placementsApplicable(const StepRecord& step) {
  if (step.points.empty() && step.polygons.empty()) return true;
  // Placement 0 is skipped because expandStep stores the first copy of the geometry as read,
  // without applying a matrix; its shape therefore does not matter.
  for (std::size_t j = 1; j < step.placements.size(); ++j) {
    if (!isApplicablePlacement(step.placements[j])) return false;
  }
  return true;
}

std::vector<cv::Point2f> mapPoints(const std::vector<cv::Point2f>& points,
                                   const cv::Mat& placement) {
  std::vector<cv::Point2f> mapped;
  // An empty polygon stays in the output as an empty list, without a call to cv::transform.
  if (!points.empty()) cv::transform(points, mapped, placement);
  return mapped;
}

std::vector<StepPoint> mapStepPoints(const std::vector<StepPoint>& points,
                                     const cv::Mat& placement) {
  std::vector<cv::Point2f> positions;
  positions.reserve(points.size());
  for (const StepPoint& point : points) positions.emplace_back(point.x, point.y);
  const std::vector<cv::Point2f> mapped = mapPoints(positions, placement);
  // Starts as a copy so that whatever a point holds besides its position is kept; only x and y are
  // replaced. `mapped` has one entry per input point, in the same order, so the index k fits both
  // lists.
  std::vector<StepPoint> result = points;
  for (std::size_t k = 0; k < result.size(); ++k) {
    result[k].x = mapped[k].x;
    result[k].y = mapped[k].y;
  }
  return result;
}

// Bytes the expansion of one step adds: its points, polygons and codes once
// per placement, each list with its own header.
double expandedStepBytes(const StepRecord& step) {
  double perPlacement = step.codes.size() * sizeof(std::uint32_t);
  // Mirrors expandStep, which adds no point list for a step without points, so no list header is
  // counted either.
  if (!step.points.empty()) {
    perPlacement += sizeof(std::vector<StepPoint>) + step.points.size() * sizeof(StepPoint);
  }
  for (const auto& polygon : step.polygons) {
    perPlacement += sizeof(std::vector<cv::Point2f>) + polygon.size() * sizeof(cv::Point2f);
  }
  // Multiplied as double, because the product of two large counts could wrap around in an integer
  // and slip under the budget. A step with 3 codes and 4 placements, and no geometry, gives 12
  // bytes x 4 = 48.
  return perPlacement * static_cast<double>(step.placements.size());
}

std::size_t pointCount(const std::vector<std::vector<cv::Point2f>>& polygons) {
  std::size_t count = 0;
  for (const auto& polygon : polygons) count += polygon.size();
  return count;
}

// The first step at which the expansion passes the geometry budget, checked
// before anything is expanded: a step file of N points and M placements
// makes N x M points, and a few kilobytes can ask for terabytes.
DecodeResult checkExpansionBudget(const std::vector<StepRecord>& steps) {
  const double budget = static_cast<double>(loadLimits().maxGeometryBytes);
  double total = 0.0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const StepRecord& step = steps[i];
    // The total runs across the steps, so the step named in the message is the one that crossed
    // the limit, not necessarily the largest. A total equal to the budget still passes.
    total += expandedStepBytes(step);
    if (total > budget) {
      return DecodeResult::failure("step " + std::to_string(i) + ": " +
                                   std::to_string(step.points.size()) + " points and " +
                                   std::to_string(pointCount(step.polygons)) +
                                   " polygon points x " + std::to_string(step.placements.size()) +
                                   " placements take the expansion beyond the geometry budget (" +
                                   kMaxGeometryBytesVariable + ")");
    }
  }
  return DecodeResult::success();
}

// Appends the step's geometry, first as read and then mapped by placements 1 and up. With 3
// placements and 2 polygons this gives 3 point lists and 6 polygons, grouped by placement, and the
// codes 3 times. A step without placements still adds its geometry once.
void expandStep(const StepRecord& step, ReferenceData& record) {
  const std::size_t placements = step.placements.size();
  if (!step.points.empty()) {
    record.stepPoints.push_back(step.points);
    for (std::size_t j = 1; j < placements; ++j) {
      record.stepPoints.push_back(mapStepPoints(step.points, step.placements[j]));
    }
  }
  if (!step.polygons.empty()) {
    record.stepPolygons.insert(record.stepPolygons.end(), step.polygons.begin(),
                               step.polygons.end());
    for (std::size_t j = 1; j < placements; ++j) {
      for (const auto& polygon : step.polygons) {
        record.stepPolygons.push_back(mapPoints(polygon, step.placements[j]));
      }
    }
  }
  // Codes belong to placements, so a step without placements adds none.
  for (std::size_t j = 0; j < placements; ++j) {
    record.stepCodes.insert(record.stepCodes.end(), step.codes.begin(), step.codes.end());
  }
}

}  // namespace

DecodeResult decodePanelInfoStream(const std::uint8_t* data, std::size_t size,
                                   ReferenceData* record) {
  return guardedDecode([&] {
    ByteRecordReader reader(data, size);
    // Read into locals and moved over only after the whole chain has succeeded, so a failed read
    // leaves `record` unchanged. The step lists of `record` are not touched here.
    float scale = 0.0f;
    std::uint32_t panelAux = 0;
    std::vector<std::vector<std::vector<cv::Point2f>>> regionGroups;
    std::vector<std::vector<MarkedPolyline>> markedPolylineGroups;
    std::vector<std::vector<cv::Point2f>> outlines;
    const bool ok =
        reader.readF32(scale) && reader.readU32(panelAux) &&
        reader.readPolygonGroups2f(regionGroups) &&
        reader.readList(markedPolylineGroups, layout::kCountBytes, readMarkedPolylineGroup) &&
        reader.readPolygons2f(outlines);
    if (!ok) return DecodeResult::failure(std::string("panel information: ") + reader.error());
    record->scale = scale;
    record->panelAux = panelAux;
    record->regionGroups = std::move(regionGroups);
    record->markedPolylineGroups = std::move(markedPolylineGroups);
    record->outlines = std::move(outlines);
    return DecodeResult::success();
  });
}

DecodeResult readStepInfoStream(const std::uint8_t* data, std::size_t size,
                                std::vector<StepRecord>* steps) {
  DecodeResult result = guardedDecode([&] {
    ByteRecordReader reader(data, size);
    if (!reader.readList(*steps, kMinStepBytes, readStepRecord)) {
      return DecodeResult::failure(std::string("step list: ") + reader.error());
    }
    return DecodeResult::success();
  });
  // The reader fills the caller's list directly, so it is emptied after a failure; otherwise steps
  // read before the error could remain in it.
  if (!result.ok()) steps->clear();
  return result;
}

DecodeResult readStepInfo(const std::string& folderText, std::vector<StepRecord>* steps,
                          FileDigests* digests) {
  return guardedDecode([&] {
    // Cleared before the file is opened, so a missing file, which counts as success, yields an
    // empty list rather than the caller's old steps.
    steps->clear();
    const ByteRecordImage image =
        ByteRecordImage::open(recordFilePath(folderText, kStepInfoFile), digests);
    // The file is optional: only its absence means no steps.
    if (image.read().missing()) return DecodeResult::success();
    if (!image.read().ok()) return withContext(kStepInfoFile, openResult(image));
    return withContext(kStepInfoFile, readStepInfoStream(image.data(), image.size(), steps));
  });
}

DecodeResult expandSteps(const std::vector<StepRecord>& steps, ReferenceData* record) {
  // Every step is checked before the first is expanded, so a bad matrix in the last one is found
  // while `record` is still untouched.
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (!placementsApplicable(steps[i])) {
      return DecodeResult::failure("step " + std::to_string(i) + ": bad placement matrix");
    }
  }
  const DecodeResult budget = checkExpansionBudget(steps);
  if (!budget.ok()) return budget;
  return guardedDecode([&] {
    // Expanded apart from `record`, so an exception while mapping points leaves it as it was. The
    // finished lists are then moved in behind whatever `record` already holds.
    ReferenceData expanded;
    for (const StepRecord& step : steps) expandStep(step, expanded);
    auto append = [](auto& to, auto& from) {
      to.insert(to.end(), std::make_move_iterator(from.begin()),
                std::make_move_iterator(from.end()));
    };
    append(record->stepPoints, expanded.stepPoints);
    append(record->stepPolygons, expanded.stepPolygons);
    append(record->stepCodes, expanded.stepCodes);
    return DecodeResult::success();
  });
}

DecodeResult decodePanelInfo(const std::string& folderText, ReferenceData* record,
                             FileDigests* digests) {
  return guardedDecode([&] {
    const ByteRecordImage image =
        ByteRecordImage::open(recordFilePath(folderText, kPanelInfoFile), digests);
    if (!image.read().ok()) return withContext(kPanelInfoFile, openResult(image));
    ReferenceData decoded;
    DecodeResult result =
        withContext(kPanelInfoFile, decodePanelInfoStream(image.data(), image.size(), &decoded));
    if (!result.ok()) return result;
    std::vector<StepRecord> steps;
    result = readStepInfo(folderText, &steps, digests);
    if (!result.ok()) return result;
    // Works on the record the panel stream has just filled, whose step lists have not been written
    // yet. An empty step list adds nothing and succeeds.
    result = withContext(kStepInfoFile, expandSteps(steps, &decoded));
    if (!result.ok()) return result;
    // Assigned one by one, so these fields replace the earlier content while anything else in
    // `record` is kept. A field newly filled by either stream has to be added here to reach the
    // caller.
    record->scale = decoded.scale;
    record->panelAux = decoded.panelAux;
    record->regionGroups = std::move(decoded.regionGroups);
    record->markedPolylineGroups = std::move(decoded.markedPolylineGroups);
    record->outlines = std::move(decoded.outlines);
    record->stepPoints = std::move(decoded.stepPoints);
    record->stepPolygons = std::move(decoded.stepPolygons);
    record->stepCodes = std::move(decoded.stepCodes);
    return DecodeResult::success();
  });
}

}  // namespace pcb
