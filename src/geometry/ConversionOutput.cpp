/*
 * Sends each conversion line to the buffer that the calling thread's innermost guard names, or
 * straight to standard output when that is null.
 */
#include "geometry/ConversionOutput.h"

#include <iostream>

namespace pcb {

namespace {

// A plain pointer: nothing to destroy when a loop's thread ends.
thread_local HeldConversionLines* heldOnThisThread = nullptr;

}  // namespace

void HeldConversionLines::add(const std::string& line) {
  const std::lock_guard<std::mutex> guard(mutex_);
  text_ += line;
}

std::string HeldConversionLines::take() {
  std::string text;
  const std::lock_guard<std::mutex> guard(mutex_);
  // Swapping under the lock means a concurrent add lands wholly in this batch or the next.
  text.swap(text_);
  return text;
}

ConversionLinesHeld::ConversionLinesHeld(HeldConversionLines* held) noexcept
    : before_(heldOnThisThread) {
  heldOnThisThread = held;
}

// Restoring the earlier target lets guards nest, if destroyed in reverse order on their own
// thread.
ConversionLinesHeld::~ConversionLinesHeld() { heldOnThisThread = before_; }

void writeConversionLine(const std::string& line) {
  if (heldOnThisThread != nullptr) {
    heldOnThisThread->add(line);
  } else {
    std::cout << line << std::flush;
  }
}

void writeHeldConversionLines(const std::string& lines) {
  if (!lines.empty()) std::cout << lines << std::flush;
}

}  // namespace pcb
