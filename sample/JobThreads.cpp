#include "JobThreads.h"

#include <exception>
#include <thread>
#include <vector>

namespace pcb {

void runJobsOnThreads(int count, const std::function<void(int job)>& job) {
  if (count <= 0) return;
  std::vector<std::exception_ptr> failures(static_cast<std::size_t>(count));
  const auto run = [&](int i) {
    try {
      job(i);
    } catch (...) {
      failures[static_cast<std::size_t>(i)] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(count - 1));
  int next = 1;
  try {
    for (; next < count; ++next) threads.emplace_back(run, next);
  } catch (const std::exception&) {
    // No thread (or no memory for one) left to start: the calling thread
    // takes the rest.
  }
  run(0);
  for (; next < count; ++next) run(next);
  for (std::thread& thread : threads) thread.join();
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

}  // namespace pcb
