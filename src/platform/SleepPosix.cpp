/*
 * Sleeps through the standard library; a zero or negative count does not wait.
 */
#include "platform/Sleep.h"

#include <chrono>
#include <thread>

namespace pcb::platform {

void sleepMilliseconds(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace pcb::platform
