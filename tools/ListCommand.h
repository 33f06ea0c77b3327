#pragma once

#include <CLI/CLI.hpp>

namespace pcb::tool {

// Registers the "list" command on the tool's command line.
void addListCommand(CLI::App& app);

}  // namespace pcb::tool
