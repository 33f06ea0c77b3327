#include "findings/DataSetFleet.h"

#include <algorithm>
#include <atomic>
#include <mutex>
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
  // Each worker waits on one child at a time: the children do the work.
  auto work = [&] {
    for (std::size_t i = next++; i < total; i = next++) {
      runs[i] = runToolChild(argumentLists[i]);
      std::lock_guard<std::mutex> lock(reportLock);
      ++ended;
      if (finished) finished(ended, total);
    }
  };
  const std::size_t workers = std::min<std::size_t>(std::max(1u, jobs), total);
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < workers; ++i) threads.emplace_back(work);
  work();
  for (std::thread& thread : threads) thread.join();
  return runs;
}

}  // namespace pcb::tool
