/*
 * Converts through localtime_r, which returns null when it rejects the time.
 */
#include "platform/LocalTime.h"

namespace pcb::platform {

bool toLocalTime(std::time_t time, std::tm* local) { return localtime_r(&time, local) != nullptr; }

}  // namespace pcb::platform
