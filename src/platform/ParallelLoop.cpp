/*
 * Keeps the failure with the smallest iteration number under a lock: after failures in 7, 3 and 5,
 * the exception of 3 is raised.
 */
#include "platform/ParallelLoop.h"

#include <utility>

namespace pcb {

void LoopFailure::capture(int iteration, std::exception_ptr error) noexcept {
  std::lock_guard<std::mutex> guard(mutex_);
  if (iteration >= iteration_) return;
  iteration_ = iteration;
  error_ = std::move(error);
}

void LoopFailure::rethrowIfAny() const {
  if (error_) std::rethrow_exception(error_);
}

}  // namespace pcb
