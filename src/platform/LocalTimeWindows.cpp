/*
 * Converts through localtime_s, which takes the output first and returns zero on success.
 */
#include "platform/LocalTime.h"

namespace pcb::platform {

bool toLocalTime(std::time_t time, std::tm* local) { return localtime_s(local, &time) == 0; }

}  // namespace pcb::platform
