// The panel hierarchy decoder, with its recursive node maps.

#include "FuzzTarget.h"
#include "reference/HierarchyDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  PanelHierarchy hierarchy;
  requireReason(pcb::decodeHierarchyStream(data, size, &hierarchy));
  return 0;
}
