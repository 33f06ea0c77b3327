#pragma once

// The process-wide scratch arena behind the window records and the reference
// geometry: many small vectors filled by parallel loops, released together
// when a set is replaced, so they come from one bump region instead of the
// heap.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#include "../platform/LibraryExport.h"

namespace pcb {

// A region reserved once and handed out by bumping a cursor. Memory inside the
// region is never reused; when the region is used up every request goes to
// the heap.
//
// Thread-safe, and without a lock on the allocation path: each thread takes a
// slab of the region with one compare-exchange of the cursor and serves its
// small requests from it alone, so the threads of a parallel loop neither
// wait for each other nor fault on the same pages. Slabs end on multiples of
// kSlabBytes (a large page); a large request takes its own piece of the
// region directly. When a request no longer fits, the rest of the thread's
// slab stays unused. When a thread ends, the rest of its slab (if at least
// kMinTailBytes) is kept for the next thread that needs a slab: the parallel
// loops' threads come and go with every load, and each would otherwise leave
// a large part of a slab behind.
class ScratchArena {
 public:
  static constexpr std::size_t kSlabBytes = std::size_t{2} << 20;
  // Requests from this size on bypass the slabs, so that no slab is given up
  // with much of it unused.
  static constexpr std::size_t kDirectBytes = kSlabBytes / 8;
  static constexpr std::size_t kMinTailBytes = 4096;
  static constexpr std::size_t kTailSlots = 64;

  PCBOFFLINEDATA_EXPORT explicit ScratchArena(std::size_t regionBytes);
  // Frees the region. REQUIRES: no block of the region is still in use.
  PCBOFFLINEDATA_EXPORT ~ScratchArena();
  ScratchArena(const ScratchArena&) = delete;
  ScratchArena& operator=(const ScratchArena&) = delete;

  // Reserves the region on the first call; later calls do nothing. A failed
  // reservation leaves the arena empty and lets a later call try again.
  PCBOFFLINEDATA_EXPORT void reserve();

  // Storage for `bytes` bytes whose address is a multiple of `alignment` (a
  // power of two). Never throws; a failed heap allocation gives null. Once
  // a request finds the region too full for it, the region counts as used up
  // and every later request goes to the heap.
  PCBOFFLINEDATA_EXPORT void* allocate(std::size_t bytes, std::size_t alignment = 1);

  // Releases storage from `allocate`; addresses inside the region are ignored.
  PCBOFFLINEDATA_EXPORT void release(void* address);

  const char* begin() const { return begin_.load(); }
  const char* end() const { return end_.load(); }
  // The end of what slabs and large requests have taken of the region.
  const char* cursor() const { return cursor_.load(); }

  // Keeps [next, end), the unused rest of an ending thread's slab, for the
  // next slab a thread takes. Dropped when too small or when every slot is
  // full. Called by the ending thread only.
  PCBOFFLINEDATA_EXPORT void keepTail(char* next, char* end);

 private:
  struct Piece {
    char* begin = nullptr;
    char* end = nullptr;
  };
  enum class PieceEnd { Exact, SlabBoundary };

  bool regionUsable() const;
  void* fromThreadSlab(std::size_t bytes, std::size_t alignment);
  // One atomic step on the cursor; an empty piece when the region lacks room.
  Piece takeFromRegion(std::size_t bytes, std::size_t alignment, PieceEnd pieceEnd);
  // A kept tail that holds the request, or an empty piece.
  Piece takeTail(std::size_t bytes, std::size_t alignment);
  void markUsedUp();

  const std::size_t regionBytes_;
  // Tells a thread's slab of this arena from one of an arena gone before.
  const std::uint64_t id_;
  std::atomic<char*> begin_{nullptr};
  std::atomic<char*> end_{nullptr};
  std::atomic<bool> usedUp_{false};
  // Kept tails, each its offset from begin in the high 32 bits and its length
  // in the low ones; 0 is an empty slot.
  std::atomic<std::uint64_t> tails_[kTailSlots];
  // Written by every slab take: on a cache line of its own, away from the
  // fields every request reads.
  alignas(64) std::atomic<char*> cursor_{nullptr};
  alignas(64) std::mutex reserveMutex_;
};

// The process-wide arena. Its region is 2 GiB, or 0 bytes in sanitizer builds
// so that every scratch allocation is a heap block the sanitizer can watch.
PCBOFFLINEDATA_EXPORT ScratchArena& scratchArena();

PCBOFFLINEDATA_EXPORT void scratchInit();
PCBOFFLINEDATA_EXPORT void* scratchAlloc(std::size_t bytes, std::size_t alignment = 1);
PCBOFFLINEDATA_EXPORT void scratchFree(void* address, std::size_t bytes);

}  // namespace pcb

// Allocator over the process-wide scratch arena. Stateless: all instances are
// equal. Requests are aligned to the element type, so vectors of floats and
// doubles never see unaligned storage.
template <class T>
struct ScratchAllocator {
  using value_type = T;

  ScratchAllocator() noexcept = default;
  template <class U>
  ScratchAllocator(const ScratchAllocator<U>&) noexcept {}

  // Throws std::bad_alloc when the heap gives nothing: a container must never
  // write through a null block.
  T* allocate(std::size_t n) {
    if (n > std::size_t(-1) / sizeof(T)) throw std::bad_alloc();
    void* block = pcb::scratchAlloc(n * sizeof(T), alignof(T));
    if (block == nullptr) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* p, std::size_t n) noexcept { pcb::scratchFree(p, n * sizeof(T)); }

  template <class U>
  bool operator==(const ScratchAllocator<U>&) const noexcept {
    return true;
  }
  template <class U>
  bool operator!=(const ScratchAllocator<U>&) const noexcept {
    return false;
  }
};

// A vector whose storage comes from the scratch arena.
template <class T>
using ScratchVector = std::vector<T, ScratchAllocator<T>>;
