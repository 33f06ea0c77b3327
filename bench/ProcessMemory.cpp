/*
 * Reads the kernel's memory figures from the text of /proc/self/status; a field whose line is not
 * found stays 0.
 */
#include "ProcessMemory.h"

#include <fstream>
#include <sstream>
#include <string>

namespace pcbbench {

namespace {

constexpr std::int64_t kBytesPerKiB = 1024;

// "VmHWM:    123456 kB" gives 123456 KiB.
bool readKiB(const std::string& line, const char* key, std::int64_t* bytes) {
  if (line.rfind(key, 0) != 0) return false;
  std::istringstream rest(line.substr(std::string(key).size()));
  std::int64_t kib = 0;
  rest >> kib;
  *bytes = kib * kBytesPerKiB;
  return true;
}

}  // namespace

ResidentMemory residentMemory() {
  ResidentMemory memory;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (!readKiB(line, "VmHWM:", &memory.peak)) readKiB(line, "VmRSS:", &memory.current);
  }
  return memory;
}

bool resetPeakResidentMemory() {
  std::ofstream clear("/proc/self/clear_refs");
  // Writing 5 resets the peak; the flush pushes it out of the stream's buffer first, so a refused
  // write already shows in the returned state.
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

}  // namespace pcbbench
