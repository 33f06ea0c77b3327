#pragma once

#include <string>

#include "loading/ChangeCheckedLoading.h"
#include "loading/ImageAhead.h"
#include "loading/ReferenceSet.h"

namespace pcb {

// The panel image and the critical image of a reference folder, each decoded
// on a helper thread from construction on, while the steps before theirs
// run. loadPanelImage and loadPanelCriticalImage take them at their own steps
// only when the file each step checks is the file that was decoded; otherwise
// they decode it again. Both threads are joined by the time the object is
// destroyed, on every way out of the load.
class PanelImagesAhead {
 public:
  // `set` is the reference set the two steps will fill, read here for its
  // stamps only.
  PanelImagesAhead(const std::string& referenceFolder, const ReferenceSet& set);

  ReadAhead* panelImage() { return &panel_; }
  ReadAhead* criticalImage() { return &critical_; }

  // Waits until both decodes have ended.
  void wait() noexcept;

 private:
  ImageAhead panel_;
  ImageAhead critical_;
};

}  // namespace pcb
