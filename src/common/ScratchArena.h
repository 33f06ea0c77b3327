#pragma once

// The process-wide scratch arena behind the window records and the reference
// geometry: many small vectors filled by parallel loops, released together
// when a set is replaced, so they come from one bump region instead of the
// heap.

#include <atomic>
#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

namespace pcb {

// A region reserved once and handed out by bumping a cursor. Memory inside the
// region is never reused; when the region is used up every request goes to
// the heap. Thread-safe: the bump is serialised by a mutex, and the cursor is
// atomic so the used-up test can run without it.
class ScratchArena {
 public:
  explicit ScratchArena(std::size_t regionBytes) : regionBytes_(regionBytes) {}
  // Frees the region. REQUIRES: no block of the region is still in use.
  ~ScratchArena();
  ScratchArena(const ScratchArena&) = delete;
  ScratchArena& operator=(const ScratchArena&) = delete;

  // Reserves the region on the first call; later calls do nothing. A failed
  // reservation leaves the arena empty and lets a later call try again.
  void reserve();

  // Storage for `bytes` bytes whose address is a multiple of `alignment` (a
  // power of two). Never throws; a failed heap allocation gives null.
  void* allocate(std::size_t bytes, std::size_t alignment = 1);

  // Releases storage from `allocate`; addresses inside the region are ignored.
  void release(void* address);

  const char* begin() const { return begin_.load(); }
  const char* end() const { return end_.load(); }
  const char* cursor() const { return cursor_.load(); }

 private:
  const std::size_t regionBytes_;
  std::atomic<char*> begin_{nullptr};
  std::atomic<char*> end_{nullptr};
  std::atomic<char*> cursor_{nullptr};
  std::mutex mutex_;
};

// The process-wide arena. Its region is 2 GiB, or 0 bytes in sanitizer builds
// so that every scratch allocation is a heap block the sanitizer can watch.
ScratchArena& scratchArena();

void scratchInit();
void* scratchAlloc(std::size_t bytes, std::size_t alignment = 1);
void scratchFree(void* address, std::size_t bytes);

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
  void deallocate(T* p, std::size_t n) noexcept {
    pcb::scratchFree(p, n * sizeof(T));
  }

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
