/*
 * Starts the decodes of the two panel images, handing each its own decoder and the stamp its
 * reference set holds now, and lets the caller block until both have ended.
 */
#include "loading/PanelImagesAhead.h"

#include "common/PathText.h"
#include "loading/ImageReaders.h"
#include "reference/ReferenceFiles.h"

namespace pcb {

PanelImagesAhead::PanelImagesAhead(const std::string& referenceFolder, const ReferenceSet& set) {
  panel_.start(filePathText(referenceFolder, referencefiles::kPanelImageFile), decodeMaskImageFile,
               set.panelImage.stamp);
  critical_.start(filePathText(referenceFolder, referencefiles::kPanelCriticalImageFile),
                  decodeGrayscaleImageFile, set.panelCriticalImage.stamp);
}

void PanelImagesAhead::wait() noexcept {
  panel_.wait();
  critical_.wait();
}

}  // namespace pcb
