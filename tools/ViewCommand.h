#pragma once

#include <CLI/CLI.hpp>

namespace pcb::tool {

// Registers the "view" command on the tool's command line.
void addViewCommand(CLI::App& app);

}  // namespace pcb::tool
