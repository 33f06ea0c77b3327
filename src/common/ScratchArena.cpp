#include "common/ScratchArena.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <new>

#include "platform/AlignedHeap.h"
#include "platform/MemoryAdvice.h"
#include "platform/ThreadExitSlot.h"

#ifndef PCB_SCRATCH_REGION_BYTES
#define PCB_SCRATCH_REGION_BYTES 2147483648ULL
#endif

namespace pcb {

// The calling thread's slab: [next, end) of chunk `chunk` of arena `arena`,
// and the blocks carved from it since the thread took it.
struct ScratchArena::ThreadSlab {
  std::uint64_t arena = 0;
  char* next = nullptr;
  char* end = nullptr;
  std::size_t chunk = 0;
  std::int64_t carved = 0;
};

namespace {

// While a thread may carve from a chunk, its count carries this bias, so that
// releases of the blocks carved so far never bring it to 0.
constexpr std::int64_t kSlabBias = std::int64_t{1} << 40;

std::uintptr_t alignUp(std::uintptr_t value, std::size_t alignment) {
  return (value + alignment - 1) & ~(std::uintptr_t{alignment} - 1);
}

std::uint64_t nextArenaId() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// The arenas that exist, by id: a thread gives its slab back only to an arena
// that is still there. Taken only when an arena comes or goes, when a thread
// with a slab ends, and when a thread turns from one arena to another.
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
  void keepTail(const ScratchArena::ThreadSlab& slab) {
    std::lock_guard<std::mutex> guard(mutex_);
    const auto found = arenas_.find(slab.arena);
    if (found != arenas_.end()) found->second->keepTail(slab);
  }
  void retire(const ScratchArena::ThreadSlab& slab) {
    std::lock_guard<std::mutex> guard(mutex_);
    const auto found = arenas_.find(slab.arena);
    if (found != arenas_.end()) found->second->retireSlab(slab);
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

// Hands an ending thread's slab back. The slab is heap storage of its own
// rather than a thread_local object: with MinGW's emulated thread-local
// storage, a thread_local destructor may run on memory already freed.
void PCB_THREAD_EXIT_CALL handBackAtExit(void* value) {
  auto* const slab = static_cast<ScratchArena::ThreadSlab*>(value);
  if (slab->arena != 0) liveArenas().keepTail(*slab);
  delete slab;
}

// Null when there is none: every small request then goes to the heap.
platform::ThreadExitSlot* slabSlot() {
  // Never destroyed: threads may end after the statics are gone.
  static platform::ThreadExitSlot* const slot = [] {
    auto* made = new (std::nothrow) platform::ThreadExitSlot(&handBackAtExit);
    if (made != nullptr && !made->made()) {
      delete made;
      made = nullptr;
    }
    return made;
  }();
  return slot;
}

// The calling thread's slab, made on its first small request; null when
// there is no memory or no slot for it: a slab that would never be handed
// back would keep its chunk from every later set.
ScratchArena::ThreadSlab* threadSlab() {
  platform::ThreadExitSlot* const slot = slabSlot();
  if (slot == nullptr) return nullptr;
  auto* slab = static_cast<ScratchArena::ThreadSlab*>(slot->get());
  if (slab != nullptr) return slab;
  slab = new (std::nothrow) ScratchArena::ThreadSlab();
  if (slab != nullptr && !slot->set(slab)) {
    delete slab;
    slab = nullptr;
  }
  return slab;
}

// Where a request starts in [next, end), or 0 when it does not fit.
std::uintptr_t startIn(const char* next, const char* end, std::size_t bytes,
                       std::size_t alignment) {
  const auto from = reinterpret_cast<std::uintptr_t>(next);
  const auto to = reinterpret_cast<std::uintptr_t>(end);
  const std::uintptr_t start = alignUp(from, alignment);
  return start > to || bytes > to - start ? 0 : start;
}

char* carve(ScratchArena::ThreadSlab* slab, std::size_t bytes, std::size_t alignment) {
  const std::uintptr_t start = startIn(slab->next, slab->end, bytes, alignment);
  if (start == 0) return nullptr;
  char* const result = slab->next + (start - reinterpret_cast<std::uintptr_t>(slab->next));
  slab->next = result + bytes;
  ++slab->carved;
  return result;
}

constexpr std::size_t kBitsPerWord = 64;

bool isFree(const std::vector<std::uint64_t>& bits, std::size_t chunk) {
  return (bits[chunk / kBitsPerWord] >> (chunk % kBitsPerWord) & 1) != 0;
}

void setFree(std::vector<std::uint64_t>* bits, std::size_t chunk, bool free) {
  const std::uint64_t bit = std::uint64_t{1} << (chunk % kBitsPerWord);
  std::uint64_t& word = (*bits)[chunk / kBitsPerWord];
  word = free ? word | bit : word & ~bit;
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
  std::free(allocation_);
}

void ScratchArena::reserve() {
  std::lock_guard<std::mutex> guard(reserveMutex_);
  if (begin_.load() != nullptr) return;
  // A chunk more, so that the chunks start on large pages; one byte at least
  // keeps a zero-sized region distinct from "never reserved".
  const std::size_t reserved = regionBytes_ == 0 ? 1 : regionBytes_ + kSlabBytes;
  if (reserved < regionBytes_) return;
  char* allocation = static_cast<char*>(std::malloc(reserved));
  if (allocation == nullptr) return;
  char* const region =
      regionBytes_ == 0
          ? allocation
          : allocation + (alignUp(reinterpret_cast<std::uintptr_t>(allocation), kSlabBytes) -
                          reinterpret_cast<std::uintptr_t>(allocation));
  // The region is filled by many threads at once; large pages spare them one
  // page fault per 4 KiB, which the kernel serialises.
  platform::adviseLargePages(region, regionBytes_);
  allocation_ = allocation;
  chunkCount_ = (regionBytes_ + kSlabBytes - 1) / kSlabBytes;
  counts_.reset(new ChunkCount[chunkCount_]);
  {
    std::lock_guard<std::mutex> freeGuard(freeMutex_);
    freeChunks_.assign((chunkCount_ + kBitsPerWord - 1) / kBitsPerWord, 0);
    for (std::size_t chunk = 0; chunk < chunkCount_; ++chunk) setFree(&freeChunks_, chunk, true);
    runLengths_.assign(chunkCount_, 0);
  }
  freeBytes_.store(regionBytes_);
  begin_.store(region);
  end_.store(region + regionBytes_, std::memory_order_release);
}

std::size_t ScratchArena::chunkOf(const char* address) const {
  return static_cast<std::size_t>(address - begin_.load(std::memory_order_relaxed)) / kSlabBytes;
}

char* ScratchArena::chunkStart(std::size_t chunk) const {
  return begin_.load(std::memory_order_relaxed) + chunk * kSlabBytes;
}

char* ScratchArena::chunkEnd(std::size_t chunk) const {
  return chunk + 1 == chunkCount_ ? end_.load(std::memory_order_relaxed) : chunkStart(chunk + 1);
}

std::size_t ScratchArena::runBytes(std::size_t first, std::size_t count) const {
  return static_cast<std::size_t>(chunkEnd(first + count - 1) - chunkStart(first));
}

bool ScratchArena::hasFree(std::size_t bytes) const {
  return bytes <= freeBytes_.load(std::memory_order_relaxed);
}

void* ScratchArena::allocate(std::size_t bytes, std::size_t alignment) {
  // A block of its own even for nothing: an empty request at the very end of
  // the region would otherwise get the region's end, which is no region address.
  if (bytes == 0) bytes = 1;
  // A chunk starts on a large page, so no alignment up to that costs room.
  if (alignment <= kSlabBytes && end_.load(std::memory_order_acquire) != nullptr) {
    void* block = bytes < kDirectBytes ? fromThreadSlab(bytes, alignment) : takeRun(bytes);
    if (block != nullptr) return block;
  }
  // The heap block of a request that the region cannot serve.
  return platform::allocateAligned(bytes, alignment);
}

void* ScratchArena::fromThreadSlab(std::size_t bytes, std::size_t alignment) {
  ThreadSlab* const own = threadSlab();
  if (own == nullptr) return nullptr;
  ThreadSlab& slab = *own;
  if (slab.arena == id_) {
    if (char* block = carve(&slab, bytes, alignment)) return block;
    retireSlab(slab);
  } else if (slab.arena != 0) {
    liveArenas().retire(slab);  // the slab of another arena, which may be gone
  }
  slab = {};
  if (!takeSlab(bytes, alignment, &slab)) return nullptr;
  return carve(&slab, bytes, alignment);
}

bool ScratchArena::takeSlab(std::size_t bytes, std::size_t alignment, ThreadSlab* slab) {
  if (takeTail(bytes, alignment, slab)) return true;
  if (!hasFree(bytes)) return false;
  std::size_t chunk = 0;
  {
    std::lock_guard<std::mutex> guard(freeMutex_);
    chunk = takeFreeChunks(1);
  }
  if (chunk == chunkCount_) return false;
  counts_[chunk].live.store(kSlabBias, std::memory_order_relaxed);
  *slab = {id_, chunkStart(chunk), chunkEnd(chunk), chunk, 0};
  if (startIn(slab->next, slab->end, bytes, alignment) != 0) return true;
  // Only the region's last chunk can be too short for a small request.
  retireSlab(*slab);
  *slab = {};
  return false;
}

std::size_t ScratchArena::takeFreeChunks(std::size_t count) {
  std::size_t runStart = 0;
  for (std::size_t chunk = 0; chunk < chunkCount_; ++chunk) {
    if (chunk % kBitsPerWord == 0 && freeChunks_[chunk / kBitsPerWord] == 0) {
      chunk += kBitsPerWord - 1;
      runStart = chunk + 1;
      continue;
    }
    if (!isFree(freeChunks_, chunk)) {
      runStart = chunk + 1;
      continue;
    }
    if (chunk + 1 - runStart < count) continue;
    for (std::size_t taken = runStart; taken <= chunk; ++taken) {
      setFree(&freeChunks_, taken, false);
    }
    runLengths_[runStart] = static_cast<std::uint32_t>(count);
    const std::size_t bytes = runBytes(runStart, count);
    const std::size_t inUse = regionBytes_ - freeBytes_.fetch_sub(bytes) + bytes;
    if (inUse > peakBytesInUse_.load(std::memory_order_relaxed)) {
      peakBytesInUse_.store(inUse, std::memory_order_relaxed);
    }
    return runStart;
  }
  return chunkCount_;
}

void* ScratchArena::takeRun(std::size_t bytes) {
  if (!hasFree(bytes)) return nullptr;
  const std::size_t count = (bytes + kSlabBytes - 1) / kSlabBytes;
  std::size_t first = 0;
  {
    std::lock_guard<std::mutex> guard(freeMutex_);
    first = takeFreeChunks(count);
  }
  if (first == chunkCount_) return nullptr;
  if (runBytes(first, count) < bytes) {
    // The run ends with the region's short last chunk.
    returnChunks(first);
    return nullptr;
  }
  counts_[first].live.store(1, std::memory_order_relaxed);
  return chunkStart(first);
}

void ScratchArena::addToCount(std::size_t chunk, std::int64_t amount) {
  // Acquire and release: whoever returns the chunk sees every write to it.
  if (counts_[chunk].live.fetch_add(amount, std::memory_order_acq_rel) + amount == 0) {
    returnChunks(chunk);
  }
}

void ScratchArena::returnChunks(std::size_t first) {
  std::lock_guard<std::mutex> guard(freeMutex_);
  const std::size_t count = runLengths_[first];
  runLengths_[first] = 0;
  for (std::size_t chunk = first; chunk < first + count; ++chunk) {
    setFree(&freeChunks_, chunk, true);
  }
  freeBytes_.fetch_add(runBytes(first, count));
}

void ScratchArena::retireSlab(const ThreadSlab& slab) {
  addToCount(slab.chunk, slab.carved - kSlabBias);
}

void ScratchArena::keepTail(const ThreadSlab& slab) {
  const auto left = static_cast<std::size_t>(slab.end - slab.next);
  if (left >= kMinTailBytes) {
    // The blocks carved so far count in the chunk; the bias stays for the
    // thread that takes the rest.
    counts_[slab.chunk].live.fetch_add(slab.carved, std::memory_order_acq_rel);
    const std::uint64_t packed = static_cast<std::uint64_t>(slab.next - begin_.load()) + 1;
    for (std::atomic<std::uint64_t>& slot : tails_) {
      std::uint64_t empty = 0;
      if (slot.compare_exchange_strong(empty, packed, std::memory_order_release,
                                       std::memory_order_relaxed)) {
        keptTails_.fetch_add(1, std::memory_order_relaxed);
        return;
      }
    }
    retireSlab({slab.arena, slab.next, slab.end, slab.chunk, 0});
    return;
  }
  retireSlab(slab);
}

bool ScratchArena::takeTail(std::size_t bytes, std::size_t alignment, ThreadSlab* slab) {
  if (keptTails_.load(std::memory_order_relaxed) == 0) return false;
  for (std::atomic<std::uint64_t>& slot : tails_) {
    if (slot.load(std::memory_order_relaxed) == 0) continue;
    const std::uint64_t packed = slot.exchange(0, std::memory_order_acquire);
    if (packed == 0) continue;
    keptTails_.fetch_sub(1, std::memory_order_relaxed);
    char* const next = begin_.load() + (packed - 1);
    const std::size_t chunk = chunkOf(next);
    *slab = {id_, next, chunkEnd(chunk), chunk, 0};
    if (startIn(slab->next, slab->end, bytes, alignment) != 0) return true;
    keepTail(*slab);  // too small for this request; another may fit
  }
  *slab = {};
  return false;
}

bool ScratchArena::pin(const void* address) {
  const char* p = static_cast<const char*>(address);
  const char* first = begin_.load();
  if (first == nullptr || p < first || p >= end_.load()) return false;
  std::atomic<std::int64_t>& live = counts_[chunkOf(p)].live;
  std::int64_t count = live.load(std::memory_order_relaxed);
  // A chunk that counts no block is free, its blocks released already: a pin
  // there would raise a count that whoever takes the chunk next overwrites.
  do {
    if (count == 0) return false;
  } while (!live.compare_exchange_weak(count, count + 1, std::memory_order_relaxed));
  return true;
}

void ScratchArena::release(void* address) {
  const char* p = static_cast<const char*>(address);
  const char* first = begin_.load();
  if (first != nullptr && p >= first && p < end_.load()) {
    addToCount(chunkOf(p), -1);
    return;
  }
  platform::releaseAligned(address);
}

std::size_t ScratchArena::bytesInUse() const {
  return end_.load() == nullptr ? 0 : regionBytes_ - freeBytes_.load();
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
