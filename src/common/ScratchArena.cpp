#include "common/ScratchArena.h"

#include <cstdint>
#include <cstdlib>

#include "platform/MemoryAdvice.h"

#ifndef PCB_SCRATCH_REGION_BYTES
#define PCB_SCRATCH_REGION_BYTES 2147483648ULL
#endif

namespace pcb {

namespace {

char* alignUp(char* address, std::size_t alignment) {
  const auto value = reinterpret_cast<std::uintptr_t>(address);
  const auto aligned = (value + alignment - 1) & ~(std::uintptr_t{alignment} - 1);
  return address + (aligned - value);
}

// The heap block of a request that the region cannot serve.
void* heapAllocate(std::size_t bytes, std::size_t alignment) {
  if (alignment <= alignof(std::max_align_t)) return std::malloc(bytes);
  const std::size_t rounded = (bytes + alignment - 1) / alignment * alignment;
  return std::aligned_alloc(alignment, rounded);
}

}  // namespace

ScratchArena::~ScratchArena() { std::free(begin_.load()); }

void ScratchArena::reserve() {
  std::lock_guard<std::mutex> guard(mutex_);
  if (begin_.load() != nullptr) return;
  // malloc(0) may give null; one byte keeps a zero-sized region distinct from
  // "never reserved" while serving nothing from it.
  char* region = static_cast<char*>(std::malloc(regionBytes_ == 0 ? 1 : regionBytes_));
  if (region == nullptr) return;
  // The region is filled front to back by many threads at once; large pages
  // spare them one page fault per 4 KiB, which the kernel serialises.
  platform::adviseLargePages(region, regionBytes_);
  end_.store(region + regionBytes_);
  cursor_.store(region);
  begin_.store(region);
}

void* ScratchArena::allocate(std::size_t bytes, std::size_t alignment) {
  char* const limit = end_.load();
  if (cursor_.load() >= limit) return heapAllocate(bytes, alignment);
  std::lock_guard<std::mutex> guard(mutex_);
  char* const current = cursor_.load();
  if (current >= limit) return heapAllocate(bytes, alignment);
  char* const result = alignUp(current, alignment);
  const std::size_t room = static_cast<std::size_t>(limit - current);
  const std::size_t needed = static_cast<std::size_t>(result - current);
  if (needed > room || bytes > room - needed) {
    // Once a request overflows, the region counts as used up: every later
    // request goes straight to the heap, even one that would still fit.
    cursor_.store(limit);
    return heapAllocate(bytes, alignment);
  }
  cursor_.store(result + bytes);
  return result;
}

void ScratchArena::release(void* address) {
  const char* p = static_cast<const char*>(address);
  const char* first = begin_.load();
  if (first != nullptr && p >= first && p < end_.load()) return;
  std::free(address);
}

ScratchArena& scratchArena() {
  // Never destroyed: blocks of the region may be released by static
  // destructors that run after this translation unit's statics.
  static ScratchArena* arena = new ScratchArena(PCB_SCRATCH_REGION_BYTES);
  return *arena;
}

void scratchInit() { scratchArena().reserve(); }

void* scratchAlloc(std::size_t bytes, std::size_t alignment) {
  return scratchArena().allocate(bytes, alignment);
}

void scratchFree(void* address, std::size_t) { scratchArena().release(address); }

}  // namespace pcb
