#include "scribbet/LineStamp.h"

#include <windows.h>

namespace pcb {

bool toLocalCalendar(std::time_t time, std::tm* local) { return localtime_s(local, &time) == 0; }

// The id a debugger and the station's other tools show for the thread.
std::string systemThreadId() { return std::to_string(GetCurrentThreadId()); }

}  // namespace pcb
