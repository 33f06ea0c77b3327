#include "reference/WindowsConvertedAhead.h"

#include <thread>

#include "geometry/GeometryBudget.h"
#include "platform/ParallelLoop.h"
#include "reference/ReferenceSetLoader.h"

namespace pcb {

namespace {

// The decoding threads of the other window files keep their cores.
int teamBeside(int threads) { return threads - (datafiles::kWindowFileCount - 1); }

}  // namespace

WindowsConvertedAhead::WindowsConvertedAhead(const cv::Mat& panelImage, int threads,
                                             double budgetBytes)
    : panelImage_(panelImage), team_(teamBeside(threads)), budget_(budgetBytes) {}

void WindowsConvertedAhead::decodeStarts() {
  scaleKnown_.store(false, std::memory_order_relaxed);
  filesDecoded_.store(0, std::memory_order_relaxed);
  stop_.store(false, std::memory_order_relaxed);
  scale_ = 0.0f;
  bytesAhead_ = 0.0;
  removed_ = {};
  for (WindowFileAhead& file : ahead_.files) file = WindowFileAhead();
}

void WindowsConvertedAhead::panelInfoDecoded(float scale) {
  scale_ = scale;
  scaleKnown_.store(true, std::memory_order_release);
}

void WindowsConvertedAhead::windowFileDecoded(int file, std::vector<ReferenceWindow>* windows) {
  // The last file leaves every window left to the derivation.
  if (filesDecoded_.fetch_add(1) + 1 == datafiles::kWindowFileCount) {
    stop_.store(true);
    return;
  }
  if (team_ < 2 || !scaleKnown_.load(std::memory_order_acquire) || !isAcceptedScale(scale_)) {
    return;
  }
  bool idle = false;
  if (!busy_.compare_exchange_strong(idle, true, std::memory_order_acquire)) return;
  for (ReferenceWindow& window : *windows) removeClosingControlPoints(&window);
  removed_[file] = true;
  // The team runs on a thread of its own: this one is a decoding loop's,
  // where a loop would run alone.
  try {
    std::thread team([&] { convertFile(file, *windows); });
    team.join();
  } catch (...) {
    // No thread to start: the derivation converts the file.
  }
  busy_.store(false, std::memory_order_release);
}

void WindowsConvertedAhead::convertFile(int file, const std::vector<ReferenceWindow>& windows) {
  setLoopThreads(team_);
  try {
    std::vector<double> bytes(windows.size());
    parallelFor(static_cast<int>(windows.size()),
                [&](int i) { bytes[i] = windowBytes(windows[i], scale_); });
    double sum = bytesAhead_;
    for (const double windowShare : bytes) sum += windowShare;
    if (!(sum <= budget_)) return;
    bytesAhead_ = sum;
  } catch (...) {
    return;
  }
  convertWindowsAhead(windows, scale_, panelImage_, team_, stop_, &ahead_.files[file]);
}

}  // namespace pcb
