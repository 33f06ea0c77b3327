#pragma once

#include <CLI/CLI.hpp>

// The tool's command table: one add...Command per command, each defined in
// the file of its name in this folder. A new command is a new file here and
// a line below and in main.cpp.
namespace pcb::tool {

// Each of these registers its command on the tool's command line.
void addSampleCommand(CLI::App& app);
void addLoadCommand(CLI::App& app);
void addCheckCommand(CLI::App& app);
void addListCommand(CLI::App& app);
void addRenderCommand(CLI::App& app);
void addExportCommand(CLI::App& app);
void addDiffCommand(CLI::App& app);
void addViewCommand(CLI::App& app);
void addSealCommand(CLI::App& app);
void addPublishCommand(CLI::App& app);

// Registers "help [COMMAND]": the tool's help, or that of COMMAND as
// "COMMAND --help" prints it. Register it after every other command.
void addHelpCommand(CLI::App& app);

// Registers "completion bash|zsh|powershell": prints a completion script
// made from the commands and options registered on `app`, so the script
// follows every command added later. Register it after every other command. The build
// installs its output.
void addCompletionCommand(CLI::App& app);

}  // namespace pcb::tool
