#pragma once

#include <CLI/CLI.hpp>

namespace pcb::tool {

// Registers the "check" command on the tool's command line.
void addCheckCommand(CLI::App& app);

}  // namespace pcb::tool
