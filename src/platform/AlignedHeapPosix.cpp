/*
 * Blocks from either allocation call below can be released by std::free.
 */
#include "platform/AlignedHeap.h"

#include <cstdlib>

namespace pcb::platform {

void* allocateAligned(std::size_t bytes, std::size_t alignment) {
  if (alignment <= alignof(std::max_align_t)) return std::malloc(bytes);
  // Rounds up to a multiple of the alignment: 100 bytes at 64 become 128.
  const std::size_t rounded = (bytes + alignment - 1) / alignment * alignment;
  return std::aligned_alloc(alignment, rounded);
}

void releaseAligned(void* block) { std::free(block); }

}  // namespace pcb::platform
