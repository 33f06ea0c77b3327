// The classified drills stream: drills, then drill classes.

#include <vector>

#include "FuzzTarget.h"
#include "reference/DrillDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<ClassifiedDrill> drills;
  std::vector<DrillClass> drillClasses;
  requireReason(pcb::decodeDrillsStream(data, size, &drills, &drillClasses));
  return 0;
}
