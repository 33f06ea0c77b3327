#include "platform/AlignedHeap.h"

#include <malloc.h>

#include <algorithm>

namespace pcb::platform {

// The C runtime lacks std::aligned_alloc, and a block of _aligned_malloc may
// be released by _aligned_free only, so every block comes from it.
void* allocateAligned(std::size_t bytes, std::size_t alignment) {
  return _aligned_malloc(bytes, std::max(alignment, alignof(std::max_align_t)));
}

void releaseAligned(void* block) { _aligned_free(block); }

}  // namespace pcb::platform
