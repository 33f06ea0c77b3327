#pragma once

#include <opencv2/core.hpp>
#include <vector>

#include "../common/LoadStamp.h"
#include "../geometry/ReferenceGeometry.h"
#include "../reference/records/TargetRecords.h"

// Everything loaded from one reference folder ("Inspect" or "Learn"). Copies
// share the pixels of the images.
struct ReferenceSet {
  Stamped<CcdTargetSet> ccdTargets;                        // "ccd_targets.png"
  Stamped<std::vector<TargetRecord>> registrationTargets;  // "registration_targets_x2.png"
  Stamped<std::vector<TargetRecord>> complementTargets;    // "complement_targets_x2.png"
  Stamped<cv::Mat> panelImage;          // "panel_image.png", a 0/255 mask once loaded
  Stamped<cv::Mat> panelCriticalImage;  // "panel_critical_image.png", grayscale
  ReferenceGeometry geometry;           // the reference files, with its own stamp
};
