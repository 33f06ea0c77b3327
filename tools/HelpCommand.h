#pragma once

#include <CLI/CLI.hpp>

namespace pcb::tool {

// Registers "help [COMMAND]": the tool's help, or that of COMMAND as
// "COMMAND --help" prints it. Register it after every other command.
void addHelpCommand(CLI::App& app);

}  // namespace pcb::tool
