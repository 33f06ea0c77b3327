#include "reference/ReferenceSetLoader.h"

#include <cmath>
#include <cstddef>
#include <exception>
#include <iomanip>
#include <sstream>
#include <utility>

#include "common/LoadKeys.h"
#include "common/LoadLimits.h"
#include "common/PathText.h"
#include "geometry/GeometryBudget.h"
#include "geometry/ReferenceConversion.h"
#include "platform/ParallelLoop.h"
#include "reference/DrillLayout.h"
#include "reference/PanelInfoLayout.h"
#include "reference/ReferenceFiles.h"
#include "reference/ReferenceLoadLog.h"
#include "reference/ReferenceSetDecoding.h"
#include "reference/ReferenceSetSnapshot.h"

namespace pcb {

namespace {

void logImplausibleScale(float scale) {
  std::ostringstream text;
  text << std::setprecision(9) << scale;
  logReferenceLoad(std::string("error: ") + panellayout::kPanelInfoFile + ": scale " + text.str() +
                   " is not a normal positive number");
}

// Frees the decoded windows of a record on all cores when the load ends, on
// every way out (the derivation releases each window it derived; this is
// for the windows of a load that ended before): each of their many small
// vectors is a release on its chunk of the scratch region, or a heap block
// of its own when the region is full.
class WindowsReleasedInParallel {
 public:
  explicit WindowsReleasedInParallel(std::vector<ReferenceWindow>* windows) : windows_(windows) {}
  WindowsReleasedInParallel(const WindowsReleasedInParallel&) = delete;
  WindowsReleasedInParallel& operator=(const WindowsReleasedInParallel&) = delete;
  ~WindowsReleasedInParallel() {
    // An error on its way out may be an allocation failure: no thread team is
    // asked for then.
    if (std::uncaught_exceptions() > 0) {
      windows_->clear();
    } else {
      clearInParallel(windows_);
    }
  }

 private:
  std::vector<ReferenceWindow>* windows_;
};

}  // namespace

void removeClosingControlPoints(ReferenceData* record) {
  for (ReferenceWindow& window : record->windows) {
    for (WindowPart& part : window.parts) {
      auto& points = part.controlPoints;
      // A closing point equal to the first would count that place twice.
      if (points.size() >= 2 && points.back().x == points.front().x &&
          points.back().y == points.front().y) {
        points.pop_back();
      }
    }
  }
}

bool loadReferenceData(const std::string& folder, ReferenceGeometry* geometry,
                       const cv::Mat& panelImage, ReferenceSetAhead* ahead) {
  LoadStamp& stamp = geometry->stamp;
  const std::string folderText = toWindowsPath(folder);
  logReferenceLoad(folderText);

  const std::vector<std::string> setPaths = watchedSetPaths(folder);
  const std::vector<std::string> paths(
      setPaths.begin(),
      setPaths.begin() + static_cast<std::ptrdiff_t>(referencefiles::changeKeyFiles().size()));
  SetSnapshot snapshot;
  if (!queryKeyFiles(paths, &snapshot)) {
    stamp.loaded = false;
    return false;
  }
  LoadKeys keys;
  for (const std::string& path : paths) keys.path += path;
  takeKeys(snapshot, &keys);
  if (loadedAsNow(stamp, keys)) {
    logReferenceLoad("file is alerady loaded");
    return true;
  }
  stamp.loaded = false;

  addQueriedFiles(setPaths, &snapshot);
  ReferenceData record;
  const WindowsReleasedInParallel windowsRelease(&record.windows);
  std::string generation;
  if (!decodeUnchangingSet(folder, setPaths, std::move(snapshot), &record, &keys, &generation,
                           ahead)) {
    return false;
  }
  // Not a number, infinite, negative or too small to divide by: every length
  // derived from such a scale would be nonsense.
  if (!std::isnormal(record.scale) || record.scale < 0.0f) {
    if (record.scale != 0.0f) logImplausibleScale(record.scale);
    logReferenceLoad("convert failed");
    return false;
  }
  removeClosingControlPoints(&record);
  if (const auto excess = findGeometryExcess(record, panelImage.size(), loadLimits())) {
    logDecodeFailures({{excess->file, excess->reason}});
    return false;
  }
  // A derivation that raises must not leave a half-converted set marked as
  // loaded: the next call decodes it again. Nor may the half-converted set
  // keep what it allocated: after an allocation failure the next call needs
  // that memory back.
  stamp.loaded = true;
  try {
    deriveReleasingWindows(&record, panelImage, geometry);
  } catch (...) {
    stamp.loaded = false;
    releaseDerivedGeometry(geometry);
    throw;
  }
  keepKeys(keys, &stamp);
  geometry->generation = std::move(generation);
  logReferenceLoad("load success");
  return true;
}

}  // namespace pcb
