#pragma once

#include <cstddef>

namespace pcb::platform {

// Asks the kernel to back the whole pages of [region, region + bytes) with
// large pages. Only a hint: where the kernel has none, nothing changes.
void adviseLargePages(void* region, std::size_t bytes);

}  // namespace pcb::platform
