#pragma once

#include <string>
#include <vector>

namespace pcb::tool {

// The "view" subcommand: `args` are the words after it. Writes the
// interactive viewer page of a reference set. Returns the process exit code
// (0 on success); messages go to standard error.
int runViewCommand(const std::vector<std::string>& args);

}  // namespace pcb::tool
