/*
 * Passes madvise only pages lying wholly inside the region, and ignores its result.
 */
#include "platform/MemoryAdvice.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace pcb::platform {

void adviseLargePages(void* region, std::size_t bytes) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(region);
  // Start rounds up, end down: with 4096-byte pages, 10000 bytes at 5000 give [8192, 12288), one
  // page.
  const std::uintptr_t first = (start + page - 1) & ~(page - 1);
  const std::uintptr_t last = (start + bytes) & ~(page - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace pcb::platform
