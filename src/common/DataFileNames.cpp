/*
 * Composes the numbered file names from the index alone, without a range check, so keeping a
 * window index below kWindowFileCount is up to the caller.
 */
#include "common/DataFileNames.h"

#include "common/PathText.h"

namespace pcb::datafiles {

std::string cameraFileName(int ccdIndex) { return ccdName(ccdIndex) + kJsonExtension; }

// Camera 2 gives "ccd2_conductorHist1D.png".
std::string conductorHistogramFileName(int ccdIndex) {
  return ccdName(ccdIndex) + "_conductorHist1D.png";
}

std::string laminateHistogramFileName(int ccdIndex) {
  return ccdName(ccdIndex) + "_laminateHist1D.png";
}

std::string windowFileName(int index) {
  return kWindowFileStem + std::to_string(index) + kWindowFileExtension;
}

}  // namespace pcb::datafiles
