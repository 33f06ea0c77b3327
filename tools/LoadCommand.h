#pragma once

#include <CLI/CLI.hpp>

namespace pcb::tool {

// Registers the "load" command on the tool's command line.
void addLoadCommand(CLI::App& app);

}  // namespace pcb::tool
