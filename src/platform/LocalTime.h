#pragma once

// The thread-safe local-time conversion, which each C runtime spells its own
// way (localtime_r here, localtime_s on the stations' compiler).

#include <ctime>

namespace pcb::platform {

// Fills `local` with `time` in the local zone; false when the runtime
// rejects the time.
[[nodiscard]] bool toLocalTime(std::time_t time, std::tm* local);

}  // namespace pcb::platform
