#pragma once

#include <mutex>
#include <string>

namespace pcb {

// The conversion's lines on standard output (a control point it cannot
// place, a position beyond its line), kept instead while a thread converts
// ahead of the loader's earlier steps: what those steps refuse must show
// nothing of a conversion that was not to happen yet. Thread-safe.
class HeldConversionLines {
 public:
  void add(const std::string& line);
  // The kept lines, in the order kept; none are kept afterwards.
  std::string take();

 private:
  std::mutex mutex_;
  std::string text_;
};

// While it lives, the conversion lines of the calling thread go to `held`.
class ConversionLinesHeld {
 public:
  explicit ConversionLinesHeld(HeldConversionLines* held) noexcept;
  ConversionLinesHeld(const ConversionLinesHeld&) = delete;
  ConversionLinesHeld& operator=(const ConversionLinesHeld&) = delete;
  ~ConversionLinesHeld();

 private:
  HeldConversionLines* before_;
};

// One line of the conversion, "\n" included: written to standard output in
// one write, so that lines of parallel iterations never mix, or kept by the
// thread's ConversionLinesHeld.
void writeConversionLine(const std::string& line);

// Lines once kept (HeldConversionLines::take), written in one write.
void writeHeldConversionLines(const std::string& lines);

}  // namespace pcb
