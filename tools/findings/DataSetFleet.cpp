#include "findings/DataSetFleet.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace pcb::tool {

unsigned coreCount() { return std::max(1u, std::thread::hardware_concurrency()); }

std::vector<ChildRun> runToolChildren(
    const std::vector<std::vector<std::string>>& argumentLists, unsigned jobs,
    const std::function<void(std::size_t finished, std::size_t total)>& finished) {
  const std::size_t total = argumentLists.size();
  std::vector<ChildRun> runs(total);
  std::atomic<std::size_t> next{0};
  std::mutex reportLock;
  std::size_t ended = 0;
  // Each worker waits on one child at a time: the children do the work. A
  // child that cannot be run (no memory for its capture) is that set's
  // verdict, never an exception ending the tool from a worker thread.
  auto work = [&] {
    for (std::size_t i = next++; i < total; i = next++) {
      try {
        runs[i] = runToolChild(argumentLists[i]);
      } catch (const std::exception& error) {
        runs[i] = ChildRun();
        runs[i].startError = error.what();
      }
      std::lock_guard<std::mutex> lock(reportLock);
      ++ended;
      if (finished) finished(ended, total);
    }
  };
  const std::size_t workers = std::min<std::size_t>(std::max(1u, jobs), total);
  std::vector<std::thread> threads;
  // A worker that cannot start leaves its sets to those that did, down to
  // the calling thread alone.
  try {
    for (std::size_t i = 1; i < workers; ++i) threads.emplace_back(work);
  } catch (const std::system_error&) {
  }
  work();
  for (std::thread& thread : threads) thread.join();
  return runs;
}

}  // namespace pcb::tool
