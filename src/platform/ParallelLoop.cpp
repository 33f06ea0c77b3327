#include "platform/ParallelLoop.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace pcb {

namespace {

// Set on every thread while it runs a loop's blocks: a loop started there
// stays on it, as the team already has every core.
thread_local bool inLoop = false;

// What setLoopThreads set on this thread; 0 for one per core.
thread_local int threadLimit = 0;

// Blocks per thread of a team: whichever thread is free takes the next, so a
// thread the system runs late, or a block of slow iterations, leaves less of
// the loop to wait for than one block per thread would.
constexpr int kBlocksPerThread = 8;

int coreCount() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(std::min(cores, 1024u));
}

// The blocks of one loop, taken in turn by whichever thread of its team is
// free: a team that could not start every helper still runs each block.
class BlockQueue {
 public:
  BlockQueue(int count, int blocks, const std::function<void(int, int)>& block)
      : count_(count), blocks_(blocks), block_(block) {}

  void drain() {
    const bool outer = inLoop;
    inLoop = true;
    for (int b = next_.fetch_add(1); b < blocks_; b = next_.fetch_add(1)) {
      block_(begin(b), begin(b + 1));
    }
    inLoop = outer;
  }

 private:
  int begin(int b) const { return static_cast<int>(static_cast<long long>(count_) * b / blocks_); }

  const int count_;
  const int blocks_;
  const std::function<void(int, int)>& block_;
  std::atomic<int> next_{0};
};

// Starts up to `wanted` helpers draining `queue`; stops at the first that
// cannot be started (std::system_error, or no memory for its state).
std::vector<std::thread> startHelpers(int wanted, BlockQueue* queue) {
  std::vector<std::thread> helpers;
  try {
    helpers.reserve(static_cast<std::size_t>(wanted));
    for (int t = 0; t < wanted; ++t) helpers.emplace_back([queue] { queue->drain(); });
  } catch (const std::exception&) {
    // The blocks wait in the queue for the threads there are.
  }
  return helpers;
}

}  // namespace

void LoopFailure::capture(int iteration, std::exception_ptr error) noexcept {
  std::lock_guard<std::mutex> guard(mutex_);
  if (iteration >= iteration_) return;
  iteration_ = iteration;
  error_ = std::move(error);
}

void LoopFailure::rethrowIfAny() const {
  if (error_) std::rethrow_exception(error_);
}

void setLoopThreads(int threads) noexcept { threadLimit = std::max(threads, 0); }

int loopThreads() noexcept { return threadLimit > 0 ? threadLimit : coreCount(); }

void runBlocks(int count, const std::function<void(int begin, int end)>& block) {
  if (count <= 0) return;
  const int team = inLoop ? 1 : std::min(loopThreads(), count);
  const int blocks = static_cast<int>(std::min<long long>(count, 1LL * team * kBlocksPerThread));
  BlockQueue queue(count, blocks, block);
  std::vector<std::thread> helpers = startHelpers(team - 1, &queue);
  queue.drain();
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace pcb
