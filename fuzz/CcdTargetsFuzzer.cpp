// The CCD target stream of "ccd_targets.png".

#include "FuzzTarget.h"
#include "reference/TargetReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CcdTargetSet targets;
  requireReason(pcb::decodeCcdTargets(data, size, &targets));
  return 0;
}
