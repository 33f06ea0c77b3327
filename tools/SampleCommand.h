#pragma once

#include <CLI/CLI.hpp>

namespace pcb::tool {

// Registers the "sample" command on the tool's command line.
void addSampleCommand(CLI::App& app);

}  // namespace pcb::tool
