#pragma once

#include <string>
#include <vector>

namespace pcb::tool {

// The "sample" subcommand: `args` are the words after it. Returns the
// process exit code (0 on success); messages go to standard error.
int runSampleCommand(const std::vector<std::string>& args);

}  // namespace pcb::tool
