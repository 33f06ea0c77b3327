#pragma once

#include <CLI/CLI.hpp>

namespace pcb::tool {

// Registers the "diff" command on the tool's command line.
void addDiffCommand(CLI::App& app);

}  // namespace pcb::tool
