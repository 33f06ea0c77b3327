#pragma once

#include <cstddef>

namespace pcb::platform {

// A heap block of `bytes` aligned to `alignment` (a power of two), null when
// the heap has none. Each C runtime has its own call for a block aligned
// beyond the default, and Windows' must be released by its own call too.
void* allocateAligned(std::size_t bytes, std::size_t alignment);

// Releases a block of allocateAligned, whatever its alignment; null is allowed.
void releaseAligned(void* block);

}  // namespace pcb::platform
