#pragma once

// The one parallel loop of the library: every loop of the decoders and the
// geometry runs through it, on threads the loop starts itself. A thread that
// cannot be started (no address space left for its stack) only leaves the
// loop with fewer: it runs on those it has, down to the calling thread alone,
// and never ends the process as an OpenMP runtime does.

#include <climits>
#include <exception>
#include <functional>
#include <mutex>

namespace pcb {

// Holds the exception of the lowest failed iteration of a parallel loop, so
// that no exception leaves a worker thread and the one raised afterwards
// does not depend on thread timing. Thread-safe.
class LoopFailure {
 public:
  // Called from inside the catch handler of an iteration.
  void capture(int iteration, std::exception_ptr error) noexcept;

  // Raises the kept exception, if any. REQUIRES: the loop has joined.
  void rethrowIfAny() const;

 private:
  std::mutex mutex_;
  int iteration_ = INT_MAX;
  std::exception_ptr error_;
};

// The most threads a loop started on the calling thread runs on, itself
// included; 0 (the default) is one per core. Per thread, as OpenMP's
// omp_set_num_threads is, so a host can keep one caller's loads narrow.
void setLoopThreads(int threads) noexcept;
int loopThreads() noexcept;

// Runs block(begin, end) for contiguous blocks covering [0, count), up to
// eight per thread of the team, each taken by whichever thread of the team
// is free: the calling thread and up to loopThreads() - 1 helpers, as many
// as can be started. `block` must not throw. A loop inside a loop's block
// runs on its thread alone.
void runBlocks(int count, const std::function<void(int begin, int end)>& block);

// Runs body(i) for i in [0, count) on the loop's thread team, split into
// contiguous blocks. Every iteration runs even when another fails;
// afterwards the exception of the lowest failed iteration is raised.
template <class Body>
void parallelFor(int count, const Body& body) {
  LoopFailure failure;
  runBlocks(count, [&](int begin, int end) {
    for (int i = begin; i < end; ++i) {
      try {
        body(i);
      } catch (...) {
        failure.capture(i, std::current_exception());
      }
    }
  });
  failure.rethrowIfAny();
}

// Destroys the elements of `items` on the loop's thread team, then empties
// it. Meant for elements that each own many heap blocks (a window's vectors):
// freed one after the other on one thread, a large set's millions are what a
// reload waits for.
template <class Vector>
void clearInParallel(Vector* items) noexcept {
  using Item = typename Vector::value_type;
  Item* const data = items->data();
  try {
    parallelFor(static_cast<int>(items->size()), [data](int i) { data[i] = Item(); });
  } catch (...) {
    // Releasing an element raises nothing; clear() frees whatever is left.
  }
  items->clear();
}

}  // namespace pcb
