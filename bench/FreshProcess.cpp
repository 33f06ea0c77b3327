/*
 * Reruns the current executable through a shell pipe and gathers the numbers it prints; flags are
 * matched by prefix.
 */
#include "FreshProcess.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "SampleSets.h"

namespace pcbbench {

bool runFreshProcess(const std::string& flag, const std::string& value, std::size_t count,
                     std::vector<double>* numbers) {
  numbers->clear();
  // The child finds the sets this process generated.
  const std::string command = "PCB_BENCH_DATA='" + benchFolderPath() + "' /proc/" +
                              std::to_string(getpid()) + "/exe " + flag + value + " 2>/dev/null";
  // The command spells out this pid because /proc/self would resolve to another process inside the
  // shell.
  std::FILE* child = popen(command.c_str(), "r");
  if (child == nullptr) return false;
  double number = 0;
  while (std::fscanf(child, "%lf", &number) == 1) numbers->push_back(number);
  // pclose waits for the child, so a nonzero exit fails even a full report.
  return pclose(child) == 0 && numbers->size() >= count;
}

const char* flagValue(int argc, char** argv, const char* flag) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) return argv[i] + std::strlen(flag);
  }
  return nullptr;
}

}  // namespace pcbbench
