#pragma once

#include <string>
#include <vector>

namespace pcb::tool {

// The "render" subcommand: `args` are the words after it. Returns the
// process exit code (0 on success); messages go to standard error.
int runRenderCommand(const std::vector<std::string>& args);

}  // namespace pcb::tool
