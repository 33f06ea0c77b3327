#pragma once

#include <CLI/CLI.hpp>

namespace pcb::tool {

// Registers the "export" command on the tool's command line.
void addExportCommand(CLI::App& app);

}  // namespace pcb::tool
