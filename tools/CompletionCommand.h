#pragma once

#include <CLI/CLI.hpp>

namespace pcb::tool {

// Registers "completion bash": prints a bash completion script made from the
// commands and options registered on `app`, so the script follows every
// command added later. Register it after every other command. The build
// installs its output.
void addCompletionCommand(CLI::App& app);

}  // namespace pcb::tool
