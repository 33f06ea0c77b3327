#pragma once

#include <cstdint>

namespace pcbbench {

// Resident memory of this process, from /proc/self/status, in bytes.
struct ResidentMemory {
  std::int64_t peak = 0;     // VmHWM
  std::int64_t current = 0;  // VmRSS
};

ResidentMemory residentMemory();

// Lowers the peak (VmHWM) to the current resident size, so the next reading
// shows the peak of what runs from now on. False where the kernel refuses.
bool resetPeakResidentMemory();

}  // namespace pcbbench
