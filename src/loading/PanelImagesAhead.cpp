/*
 * Pairs each panel image's path with its decoder and the stamp the set holds at construction: the
 * panel image is decoded as a mask, the critical image as grayscale.
 */
#include "loading/PanelImagesAhead.h"

#include "common/DataFileNames.h"
#include "common/PathText.h"
#include "loading/ImageReaders.h"

namespace pcb {

PanelImagesAhead::PanelImagesAhead(const std::string& referenceFolder, const ReferenceSet& set) {
  panel_.start(filePathText(referenceFolder, datafiles::kPanelImage), decodeMaskImageFile,
               set.panelImage.stamp);
  critical_.start(filePathText(referenceFolder, datafiles::kPanelCriticalImage),
                  decodeGrayscaleImageFile, set.panelCriticalImage.stamp);
}

void PanelImagesAhead::wait() noexcept {
  panel_.wait();
  critical_.wait();
}

}  // namespace pcb
