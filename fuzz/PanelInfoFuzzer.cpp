// The panel information decoder and the step file with its expansion over
// the placements, both fed the same bytes.

#include <vector>

#include "FuzzTarget.h"
#include "reference/PanelInfoDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ReferenceData record;
  requireReason(pcb::decodePanelInfoStream(data, size, &record));
  std::vector<StepRecord> steps;
  if (pcb::readStepInfoStream(data, size, &steps).ok())
    requireReason(pcb::expandSteps(steps, &record));
  return 0;
}
