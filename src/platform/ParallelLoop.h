#pragma once

// The one parallel loop of the library, over OpenMP: every loop of the
// decoders and the geometry runs through it, so no exception ever crosses an
// OpenMP region.

#include <climits>
#include <exception>
#include <mutex>

namespace pcb {

// Holds the exception of the lowest failed iteration of a parallel loop, so
// that no exception crosses the OpenMP region and the one raised afterwards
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

// Runs body(i) for i in [0, count) on the default thread team, split into one
// contiguous block per thread. Every iteration runs even when another fails;
// afterwards the exception of the lowest failed iteration is raised.
template <class Body>
void parallelFor(int count, const Body& body) {
  LoopFailure failure;
#pragma omp parallel for schedule(static)
  for (int i = 0; i < count; ++i) {
    try {
      body(i);
    } catch (...) {
      failure.capture(i, std::current_exception());
    }
  }
  failure.rethrowIfAny();
}

// Destroys the elements of `items` on the default thread team, then empties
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
