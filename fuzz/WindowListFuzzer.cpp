// One window file's stream: a count, then the windows with their parts and
// features (scratch-allocated lists).

#include <vector>

#include "FuzzTarget.h"
#include "reference/WindowDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<ReferenceWindow> windows;
  requireReason(pcb::decodeWindowList(data, size, &windows));
  return 0;
}
