/*
 * Prints the command list when no name is given, or else the help of the subcommand whose name
 * matches exactly.
 */
#include <iostream>
#include <memory>

#include "cli/CommandLine.h"
#include "commands/Commands.h"

namespace pcb::tool {

namespace {

int runHelp(const CLI::App& app, const std::string& name) {
  if (name.empty()) {
    // The app's own help() would show that of the chosen command, "help".
    std::cout << commandList(app);
    return kExitOk;
  }
  for (const CLI::App* command : app.get_subcommands({})) {
    if (command->get_name() == name) {
      std::cout << command->help();
      return kExitOk;
    }
  }
  // Reached when no subcommand matched; the exception carries the text for the unknown name, so
  // nothing goes to standard output.
  throw ArgumentError(unknownCommandText(app, name));
}

}  // namespace

void addHelpCommand(CLI::App& app) {
  CLI::App* command =
      addCommand(app, "help", "help [COMMAND]", "Prints the help of COMMAND, or of the tool.", "");
  auto name = std::make_shared<std::string>();
  command->add_option("COMMAND", *name, "the command to describe");
  setAction(command, [&app, name] { return runHelp(app, *name); });
}

}  // namespace pcb::tool
