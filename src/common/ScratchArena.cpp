#include "common/ScratchArena.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/AlignedHeap.h"
#include "platform/MemoryAdvice.h"

#ifndef PCB_SCRATCH_REGION_BYTES
#define PCB_SCRATCH_REGION_BYTES 2147483648ULL
#endif

namespace pcb {

namespace {

std::uintptr_t alignUp(std::uintptr_t value, std::size_t alignment) {
  return (value + alignment - 1) & ~(std::uintptr_t{alignment} - 1);
}

std::uint64_t nextArenaId() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// The arenas that exist, by id: an ending thread hands the rest of its slab
// back only to an arena that is still there. Taken only when an arena comes
// or goes and when a thread with a slab ends.
class LiveArenas {
 public:
  void add(std::uint64_t id, ScratchArena* arena) {
    std::lock_guard<std::mutex> guard(mutex_);
    arenas_[id] = arena;
  }
  void remove(std::uint64_t id) {
    std::lock_guard<std::mutex> guard(mutex_);
    arenas_.erase(id);
  }
  void handBack(std::uint64_t id, char* next, char* end) {
    std::lock_guard<std::mutex> guard(mutex_);
    const auto found = arenas_.find(id);
    if (found != arenas_.end()) found->second->keepTail(next, end);
  }

 private:
  std::mutex mutex_;
  std::map<std::uint64_t, ScratchArena*> arenas_;
};

LiveArenas& liveArenas() {
  // Never destroyed: threads may end after the statics are gone.
  static LiveArenas* arenas = new LiveArenas();
  return *arenas;
}

// The calling thread's slab: [next, end) of the region of arena `arena`.
struct ThreadSlab {
  std::uint64_t arena = 0;
  char* next = nullptr;
  char* end = nullptr;
};

// Hands the rest of the thread's slab back when the thread ends. Apart from
// the slab itself, so that replacing the slab never runs this.
struct ThreadSlabOwner {
  ThreadSlab slab;
  ~ThreadSlabOwner() {
    if (slab.arena != 0) liveArenas().handBack(slab.arena, slab.next, slab.end);
  }
};
thread_local ThreadSlabOwner threadSlabOwner;

constexpr std::uint64_t kTailLengthMask = 0xFFFFFFFFu;

// Where a request starts in [next, end), or 0 when it does not fit.
std::uintptr_t startIn(const char* next, const char* end, std::size_t bytes,
                       std::size_t alignment) {
  const auto from = reinterpret_cast<std::uintptr_t>(next);
  const auto to = reinterpret_cast<std::uintptr_t>(end);
  const std::uintptr_t start = alignUp(from, alignment);
  return start > to || bytes > to - start ? 0 : start;
}

char* carve(ThreadSlab* slab, std::size_t bytes, std::size_t alignment) {
  const std::uintptr_t start = startIn(slab->next, slab->end, bytes, alignment);
  if (start == 0) return nullptr;
  char* const result = slab->next + (start - reinterpret_cast<std::uintptr_t>(slab->next));
  slab->next = result + bytes;
  return result;
}

}  // namespace

ScratchArena::ScratchArena(std::size_t regionBytes)
    : regionBytes_(regionBytes), id_(nextArenaId()) {
  // Before C++20 an atomic is not zeroed by its default construction.
  for (std::atomic<std::uint64_t>& slot : tails_) slot.store(0, std::memory_order_relaxed);
  liveArenas().add(id_, this);
}

ScratchArena::~ScratchArena() {
  liveArenas().remove(id_);
  std::free(begin_.load());
}

void ScratchArena::reserve() {
  std::lock_guard<std::mutex> guard(reserveMutex_);
  if (begin_.load() != nullptr) return;
  // malloc(0) may give null; one byte keeps a zero-sized region distinct from
  // "never reserved" while serving nothing from it.
  char* region = static_cast<char*>(std::malloc(regionBytes_ == 0 ? 1 : regionBytes_));
  if (region == nullptr) return;
  // The region is filled front to back by many threads at once; large pages
  // spare them one page fault per 4 KiB, which the kernel serialises.
  platform::adviseLargePages(region, regionBytes_);
  cursor_.store(region);
  usedUp_.store(regionBytes_ == 0);
  begin_.store(region);
  end_.store(region + regionBytes_);
}

bool ScratchArena::regionUsable() const {
  return end_.load(std::memory_order_acquire) != nullptr &&
         !usedUp_.load(std::memory_order_relaxed);
}

void* ScratchArena::allocate(std::size_t bytes, std::size_t alignment) {
  // A block of its own even for nothing: an empty request at the very end of
  // the region would otherwise get the region's end, which is no region address.
  if (bytes == 0) bytes = 1;
  if (regionUsable()) {
    void* block = nullptr;
    if (bytes < kDirectBytes) {
      block = fromThreadSlab(bytes, alignment);
    } else {
      block = takeFromRegion(bytes, alignment, PieceEnd::Exact).begin;
    }
    if (block != nullptr) return block;
    markUsedUp();
  }
  // The heap block of a request that the region cannot serve.
  return platform::allocateAligned(bytes, alignment);
}

void* ScratchArena::fromThreadSlab(std::size_t bytes, std::size_t alignment) {
  ThreadSlab& slab = threadSlabOwner.slab;
  if (slab.arena == id_) {
    if (char* block = carve(&slab, bytes, alignment)) return block;
  }
  Piece piece = takeTail(bytes, alignment);
  if (piece.begin == nullptr) piece = takeFromRegion(bytes, alignment, PieceEnd::SlabBoundary);
  if (piece.begin == nullptr) return nullptr;
  slab = {id_, piece.begin, piece.end};
  return carve(&slab, bytes, alignment);
}

ScratchArena::Piece ScratchArena::takeFromRegion(std::size_t bytes, std::size_t alignment,
                                                 PieceEnd pieceEnd) {
  char* const limitPointer = end_.load(std::memory_order_acquire);
  const auto limit = reinterpret_cast<std::uintptr_t>(limitPointer);
  char* current = cursor_.load(std::memory_order_relaxed);
  for (;;) {
    const auto at = reinterpret_cast<std::uintptr_t>(current);
    const std::uintptr_t start = alignUp(at, alignment);
    if (start > limit || bytes > limit - start) return {};
    std::uintptr_t stop = start + bytes;
    if (pieceEnd == PieceEnd::SlabBoundary) {
      // Slabs end on large-page boundaries, so two threads never share one.
      const std::uintptr_t boundary = alignUp(stop, kSlabBytes);
      stop = boundary < limit ? boundary : limit;
    }
    char* const next = current + (stop - at);
    if (cursor_.compare_exchange_weak(current, next, std::memory_order_relaxed)) {
      return {current + (start - at), next};
    }
  }
}

void ScratchArena::keepTail(char* next, char* end) {
  const char* first = begin_.load();
  const std::size_t length = static_cast<std::size_t>(end - next);
  const std::size_t offset = static_cast<std::size_t>(next - first);
  if (length < kMinTailBytes || length > kTailLengthMask || offset > kTailLengthMask) return;
  const std::uint64_t packed = std::uint64_t{offset} << 32 | length;
  for (std::atomic<std::uint64_t>& slot : tails_) {
    std::uint64_t empty = 0;
    if (slot.compare_exchange_strong(empty, packed, std::memory_order_relaxed)) return;
  }
}

ScratchArena::Piece ScratchArena::takeTail(std::size_t bytes, std::size_t alignment) {
  for (std::atomic<std::uint64_t>& slot : tails_) {
    if (slot.load(std::memory_order_relaxed) == 0) continue;
    const std::uint64_t packed = slot.exchange(0, std::memory_order_relaxed);
    if (packed == 0) continue;
    char* const next = begin_.load() + (packed >> 32);
    char* const end = next + (packed & kTailLengthMask);
    if (startIn(next, end, bytes, alignment) != 0) return {next, end};
    keepTail(next, end);  // too small for this request; another may fit
  }
  return {};
}

void ScratchArena::markUsedUp() {
  usedUp_.store(true, std::memory_order_relaxed);
  cursor_.store(end_.load());
}

void ScratchArena::release(void* address) {
  const char* p = static_cast<const char*>(address);
  const char* first = begin_.load();
  if (first != nullptr && p >= first && p < end_.load()) return;
  platform::releaseAligned(address);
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
