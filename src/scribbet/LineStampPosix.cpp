/*
 * Fills a caller's calendar through reentrant `localtime_r` and streams thread ids into text.
 */
#include "scribbet/LineStamp.h"

#include <sstream>
#include <thread>

namespace pcb {

bool toLocalCalendar(std::time_t time, std::tm* local) {
  return localtime_r(&time, local) != nullptr;
}

std::string systemThreadId() {
  std::ostringstream text;
  // `std::to_string` takes no `std::thread::id`, hence the stream.
  text << std::this_thread::get_id();
  return text.str();
}

}  // namespace pcb
