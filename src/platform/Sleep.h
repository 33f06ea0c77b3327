#pragma once

namespace pcb::platform {

// Suspends the calling thread for the given number of milliseconds.
void sleepMilliseconds(int milliseconds);

}  // namespace pcb::platform
