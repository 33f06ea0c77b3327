#pragma once

// The time and thread columns of a log line.

#include <ctime>
#include <string>
#include <string_view>

namespace pcb {

// The current local time as "%Y-%m-%d %H:%M:%S.mmm".
std::string localTimeWithMilliseconds();

// The calling thread's id as the system names it, formatted once per thread:
// a stream per line costs more than the write.
std::string_view currentThreadId();

// What each system spells its own way: the thread-safe local-time
// conversion (false when it rejects the time) and the thread id's text.
bool toLocalCalendar(std::time_t time, std::tm* local);
std::string systemThreadId();

}  // namespace pcb
