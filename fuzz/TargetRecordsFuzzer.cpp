// The target list stream of "registration_targets_x2.png" and
// "complement_targets_x2.png".

#include <vector>

#include "FuzzTarget.h"
#include "reference/TargetReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<TargetRecord> targets;
  requireReason(pcb::decodeTargetRecords(data, size, &targets));
  return 0;
}
