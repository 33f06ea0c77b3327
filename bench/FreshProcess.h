#pragma once

#include <string>
#include <vector>

namespace pcbbench {

// Runs this benchmark program again as a fresh process with the one argument
// `flag` + `value`, sharing the sample sets of this process through
// PCB_BENCH_DATA, and reads the numbers the child prints on standard output.
// False when the child could not be started, failed, or printed fewer than
// `count` numbers; `numbers` then holds what was read.
bool runFreshProcess(const std::string& flag, const std::string& value, std::size_t count,
                     std::vector<double>* numbers);

// The value of `flag` ("--name=") among the arguments, or nullptr.
const char* flagValue(int argc, char** argv, const char* flag);

}  // namespace pcbbench
