#pragma once

#include <CLI/CLI.hpp>

namespace pcb::tool {

// Registers the "render" command on the tool's command line.
void addRenderCommand(CLI::App& app);

}  // namespace pcb::tool
