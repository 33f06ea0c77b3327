#pragma once

// The process-wide scratch arena behind the window records and the reference
// geometry: many small vectors filled by parallel loops, released together
// when a set is replaced, so they come from one bump region instead of the
// heap.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "../platform/LibraryExport.h"

namespace pcb {

// A region reserved once and cut into chunks of kSlabBytes (a large page),
// whose memory is used again once every block in a chunk has been released:
// the set of one load lives in the chunks the set before it gave back, so a
// reload touches pages that are already resident. When no chunk is free,
// requests go to the heap; a request finds room again once chunks come back.
// Chunks are never returned to the system.
//
// Thread-safe, and without a lock or an atomic step on the path of a small
// request: each thread carves its small requests from a chunk of its own, its
// slab, and counts them in the slab alone, so the threads of a parallel loop
// neither wait for each other nor fault on the same pages. A chunk counts its
// live blocks: while a thread may still carve from it the count carries a
// large bias, and the thread adds what it carved, less the bias, when it gives
// the slab up (the slab cannot serve a request, or the thread ends); every
// release of a block subtracts one. Whoever brings the count to 0 returns the
// chunk to the free set, so exactly one party frees it, and a chunk whose
// blocks are all released while its thread still carves stays taken. Slabs
// and runs are taken lowest chunk first under one mutex (a few hundred takes
// per large load). A large request takes a run of whole chunks of its own.
// When a thread ends, its slab (if at least kMinTailBytes are left) is kept
// for the next thread that needs one: the parallel loops' threads come and go
// with every load, and each would otherwise leave part of a chunk idle until
// its blocks come back.
class ScratchArena {
 public:
  static constexpr std::size_t kSlabBytes = std::size_t{2} << 20;
  // Requests from this size on take a run of whole chunks, so that no slab is
  // given up with much of it unused.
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
  // power of two). Never throws; a failed heap allocation gives null. A
  // request the region has no room for goes to the heap.
  PCBOFFLINEDATA_EXPORT void* allocate(std::size_t bytes, std::size_t alignment = 1);

  // Releases storage from `allocate` (or a pin). Any thread may release any
  // block; a region block's chunk returns to the free set with its last one.
  PCBOFFLINEDATA_EXPORT void release(void* address);

  // Keeps the chunk of a live region block taken, as one more block of it
  // would, until `release(address)`: for a view that outlives the block's
  // owner. `address` lies in the first kSlabBytes of the block. False, and
  // nothing to release, for an address outside the region, or in a chunk
  // whose blocks are all released (a block its owner freed meanwhile).
  PCBOFFLINEDATA_EXPORT bool pin(const void* address);

  const char* begin() const { return begin_.load(); }
  const char* end() const { return end_.load(); }
  // The bytes of the region's chunks that are not in the free set: taken by a
  // slab, a kept slab or a large request, or holding blocks still in use.
  PCBOFFLINEDATA_EXPORT std::size_t bytesInUse() const;
  // The most bytesInUse has been since the region was reserved.
  std::size_t peakBytesInUse() const { return peakBytesInUse_.load(std::memory_order_relaxed); }

  struct ThreadSlab;
  // Keeps the calling thread's slab, ending with the thread, for the next
  // slab a thread takes; gives it up when too little of it is left or every
  // slot is full. Called by the ending thread only.
  PCBOFFLINEDATA_EXPORT void keepTail(const ThreadSlab& slab);
  // Gives up a slab of this arena that its thread no longer carves from.
  PCBOFFLINEDATA_EXPORT void retireSlab(const ThreadSlab& slab);

 private:
  // Each chunk's counter on a cache line of its own: blocks of neighbouring
  // chunks are released on different threads at once.
  struct alignas(64) ChunkCount {
    std::atomic<std::int64_t> live{0};
  };

  bool hasFree(std::size_t bytes) const;
  void* fromThreadSlab(std::size_t bytes, std::size_t alignment);
  // A slab for the calling thread: a kept one that holds the request, or a
  // free chunk; false when there is none.
  bool takeSlab(std::size_t bytes, std::size_t alignment, ThreadSlab* slab);
  bool takeTail(std::size_t bytes, std::size_t alignment, ThreadSlab* slab);
  void* takeRun(std::size_t bytes);
  // The first of `count` free chunks in a row, taken; the chunk count when
  // there is no such run. REQUIRES: freeMutex_ held.
  std::size_t takeFreeChunks(std::size_t count);
  void addToCount(std::size_t chunk, std::int64_t amount);
  void returnChunks(std::size_t first);
  std::size_t chunkOf(const char* address) const;
  char* chunkStart(std::size_t chunk) const;
  char* chunkEnd(std::size_t chunk) const;
  std::size_t runBytes(std::size_t first, std::size_t count) const;

  const std::size_t regionBytes_;
  // Tells a thread's slab of this arena from one of an arena gone before.
  const std::uint64_t id_;
  std::atomic<char*> begin_{nullptr};
  std::atomic<char*> end_{nullptr};
  // Written once before end_ is published.
  char* allocation_ = nullptr;
  std::size_t chunkCount_ = 0;
  std::unique_ptr<ChunkCount[]> counts_;
  // Kept slabs, each its next byte's offset from begin plus one; 0 is an
  // empty slot.
  std::atomic<std::uint64_t> tails_[kTailSlots];
  std::atomic<int> keptTails_{0};
  // Lets a request skip the mutex when no chunk is free.
  std::atomic<std::size_t> freeBytes_{0};
  std::atomic<std::size_t> peakBytesInUse_{0};
  alignas(64) std::mutex freeMutex_;
  // One bit per chunk, set while free.
  std::vector<std::uint64_t> freeChunks_;
  // For the first chunk of each taken run: the run's length in chunks.
  std::vector<std::uint32_t> runLengths_;
  std::mutex reserveMutex_;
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
