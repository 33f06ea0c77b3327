/*
 * Sets up CLI11 for the tool and maps each outcome to an exit code. Commands are added with
 * addCommand and given an action with setAction, which files it under the command's address;
 * runCommandLine then parses, sets the log folder, looks up the action of the chosen command and
 * runs it. Actions refuse by throwing, and runAction turns the exception type into a message and a
 * code. Errors go to standard error, while help, the version and the absence document go to
 * standard output. Options are bound to the caller's variables, which must live until the action
 * has run.
 */
#include "cli/CommandLine.h"

#include <cstdint>
#include <iostream>
#include <map>
#include <memory>
#include <new>
#include <vector>

#include "cli/LogPlace.h"
#include "cli/OwnWords.h"
#include "cli/ToolDocument.h"
#include "common/LoadLimits.h"
#include "findings/DataSetPresence.h"
#include "findings/LibraryOutput.h"
#include "findings/StringEnds.h"
#include "findings/VisibleText.h"
#include "scribbet/Scribbet.h"

namespace pcb::tool {

namespace {

constexpr const char* kToolName = "pcb-offline-data";

// Opens the help with the command's own synopsis, where CLI11 would list
// "[OPTIONS]", followed by its one-line description and its details.
class SynopsisFormatter : public CLI::Formatter {
 public:
  SynopsisFormatter(std::string synopsis, std::string details)
      : synopsis_(std::move(synopsis)), details_(std::move(details)) {}

  std::string synopsisLines() const {
    return "usage: " + std::string(kToolName) + " " + synopsis_ + "\n";
  }

  // The description is placed here, between synopsis and details, which is why make_description
  // returns nothing: it would be printed twice.
  std::string make_usage(const CLI::App* command, std::string) const override {
    std::string usage = synopsisLines() + "\n" + command->get_description() + "\n";
    if (!details_.empty()) usage += details_ + "\n";
    return usage;
  }

  std::string make_description(const CLI::App*) const override { return std::string(); }

  // CLI11 closes the last shown group of options with a blank line when any
  // group follows it, also when that is only the hidden one of an alias.
  std::string make_help(const CLI::App* command, std::string name,
                        CLI::AppFormatMode mode) const override {
    std::string help = CLI::Formatter::make_help(command, std::move(name), mode);
    const std::vector<std::string> groups = command->get_groups();
    // An empty last group name marks a hidden group. Dropping one of the three closing newlines
    // leaves one blank line at the end instead of two.
    if (!groups.empty() && groups.back().empty() && endsWith(help, "\n\n\n")) help.pop_back();
    return help;
  }

 private:
  std::string synopsis_;
  std::string details_;
};

std::map<const CLI::App*, CommandAction>& actions() {
  // A function-local static exists from its first use on, whatever the order of initialisation.
  // The keys are addresses, which stay valid because CLI11 holds subcommands by pointer.
  static std::map<const CLI::App*, CommandAction> registered;
  return registered;
}

// The subcommand the parse reached last, or the tool itself.
const CLI::App* chosenCommand(const CLI::App& app) {
  // Without an argument get_subcommands() lists only the subcommands the parse met; with {}, as
  // used elsewhere here, it lists those registered.
  const CLI::App* command = &app;
  while (!command->get_subcommands().empty()) command = command->get_subcommands().front();
  return command;
}

std::string prefixOf(const CLI::App& command) {
  return command.get_parent() == nullptr ? kToolName : command.get_name();
}

// CLI11 takes an unknown first word for a missing command.
std::string parseErrorText(const CLI::App& app, const CLI::ParseError& error, int argc,
                           char** argv) {
  // The parser's own error stands when a command was reached, no word was given or the first word
  // is an option. Otherwise a first word that names no command, such as "chek", gets the unknown
  // command text.
  if (chosenCommand(app) != &app || argc < 2 || argv[1][0] == '-') return ownWords(error);
  for (const CLI::App* command : app.get_subcommands({})) {
    if (command->get_name() == argv[1]) return ownWords(error);
  }
  return unknownCommandText(app, argv[1]);
}

// A variable of the environment the command refuses, said in one line
// without the usage: the command line itself is right.
class BadEnvironment : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// For wrong arguments: adds the usage and returns 2, whereas stop returns 1 and leaves the usage
// out.
int refuse(const CLI::App& command, const std::string& message) {
  std::cerr << prefixOf(command) << ": " << visibleText(message) << '\n' << usageOf(command);
  return kExitBadArguments;
}

// What no command can go on from ends the command with one line, never an
// abort: the heap running out, or a fault of the tool's own.
int stop(const CLI::App& command, const std::string& message) {
  std::cerr << prefixOf(command) << ": " << visibleText(message) << '\n';
  return kExitDataSetFails;
}

// A script that asked for a document reads success and error from one,
// also when the names are wrong.
void writeAbsenceDocument(const CLI::App& command, const DataSetAbsent& absence) {
  const std::string name = command.get_name();
  std::cout << jsonText(toolDocument(name, absence.documentNames(), false,
                                     errorObject(name, absence.what()), {}, nullptr))
            << '\n';
}

int runAction(const CLI::App& app) {
  const CLI::App* command = chosenCommand(app);
  const auto action = actions().find(command);
  if (action == actions().end()) return refuse(*command, "give a command");
  // The types caught by name below all derive from std::exception, so their handlers must stay
  // ahead of the last one, which would otherwise take them.
  try {
    return action->second();
  } catch (const ArgumentError& error) {
    return refuse(*command, error.what());
  } catch (const BadEnvironment& error) {
    std::cerr << prefixOf(*command) << ": " << visibleText(error.what()) << '\n';
    return kExitBadArguments;
  } catch (const DataSetAbsent& error) {
    if (error.documentAsked()) writeAbsenceDocument(*command, error);
    return stop(*command, error.what());
  } catch (const std::bad_alloc&) {
    return stop(*command, "out of memory");
  } catch (const std::exception& error) {
    return stop(*command, std::string("error: ") + error.what());
  }
}

}  // namespace

std::string unknownCommandText(const CLI::App& app, const std::string& name) {
  std::vector<std::string> names;
  for (const CLI::App* command : app.get_subcommands({})) names.push_back(command->get_name());
  const std::string nearest = nearestName(name, names);
  return "unknown command \"" + name + "\"" +
         (nearest.empty() ? "" : "; did you mean " + nearest + "?");
}

std::string commandList(const CLI::App& app) {
  // App::help() hands over to a subcommand already parsed, such as help itself; asking the
  // formatter directly gets the tool's own list.
  return app.get_formatter()->make_help(&app, kToolName, CLI::AppFormatMode::Normal);
}

CLI::App* addCommand(CLI::App& app, const std::string& name, const std::string& synopsis,
                     const std::string& summary, const std::string& details) {
  CLI::App* command = app.add_subcommand(name, summary);
  setSynopsis(*command, synopsis, details);
  return command;
}

void setSynopsis(CLI::App& command, const std::string& synopsis, const std::string& details) {
  command.formatter(std::make_shared<SynopsisFormatter>(synopsis, details));
}

// A second call for the same command replaces its action.
void setAction(CLI::App* command, CommandAction action) { actions()[command] = std::move(action); }

CLI::Option* addFlag(CLI::App* command, const std::string& name, bool* value,
                     const std::string& description) {
  return command->add_flag(name, *value, description)
      ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
}

CLI::Option* addReferenceOption(CLI::App* command, bool* learn, const std::string& description) {
  // The check runs on the word before the callback does, so a name other than learn can only be
  // inspect there.
  CLI::Option* option =
      command
          ->add_option_function<std::string>(
              "--reference", [learn](const std::string& name) { *learn = name == "learn"; },
              description)
          ->type_name("inspect|learn")
          ->check(CLI::IsMember({"inspect", "learn"}));
  // CLI11 leaves a hidden option's name out of its own errors, so this one
  // names itself.
  command
      ->add_flag_function("--learn",
                          [learn, option](std::int64_t count) {
                            if (count > 1) {
                              throw CLI::ValidationError("--learn given more than once");
                            }
                            // Callbacks run after the words are collected, so count() sees
                            // --reference whether it stands before or after --learn. The two
                            // together are refused even when they agree.
                            if (option->count() > 0) {
                              throw CLI::ValidationError("--learn and --reference both given");
                            }
                            *learn = true;
                          })
      ->group("");
  return option;
}

CLI::Option* addFailureLogFlag(CLI::App* command, bool* verbose) {
  return addFlag(command, "--verbose", verbose, "print the log lines of a failed call");
}

void addDataSetArguments(CLI::App* command, DataSetNames* names, const std::string& prefix) {
  // Names without dashes are positionals, filled in the order they are added, so these three calls
  // must keep their order. A prefix of A_ turns ROOT into A_ROOT; the empty type name keeps a type
  // out of the help.
  command->add_option(prefix + "ROOT", names->root, "root folder of the data sets")
      ->required()
      ->type_name("");
  command->add_option(prefix + "OUTER", names->outer, "outer name of the data set")
      ->required()
      ->type_name("");
  command->add_option(prefix + "INNER", names->inner, "inner name of the data set")
      ->required()
      ->type_name("");
}

void checkLoadEnvironment() {
  // The library would load with the default; whoever set the variable meant
  // another budget.
  const std::vector<std::string> unusable = unusableLimitVariables();
  if (!unusable.empty()) throw BadEnvironment(unusable.front());
}

void checkBeforeLoading(const DataSetNames& names, bool documentAsked) {
  checkBeforeLoading(names, documentAsked, names);
}

void checkBeforeLoading(const DataSetNames& names, bool documentAsked,
                        const DataSetNames& documentNames) {
  // The environment comes first: with both faults present the command exits with 2 for the
  // variable, not 1 for the absent data set.
  checkLoadEnvironment();
  const std::string absence = absenceText(names.root, names.outer, names.inner);
  if (!absence.empty()) throw DataSetAbsent(absence, documentNames, documentAsked);
}

CLI::Option* addCcdOption(CLI::App* command, int* ccd) {
  return command->add_option("--ccd", *ccd, "camera index")
      ->type_name("N")
      ->check(wholeNumberIn(-1000000, 1000000));
}

std::string usageOf(const CLI::App& command) {
  // Only a command set up by setSynopsis has this formatter; for another the cast gives null and
  // just the closing line remains. For render that line reads "Run 'pcb-offline-data help render'
  // for the details."
  const auto synopsis = std::dynamic_pointer_cast<SynopsisFormatter>(command.get_formatter());
  const std::string usage = synopsis ? synopsis->synopsisLines() : "";
  return usage + "Run '" + kToolName + " help" +
         (command.get_parent() == nullptr ? "" : " " + command.get_name()) + "' for the details.\n";
}

std::string logPlaceLine(const CLI::App& command) {
  const CLI::Option* verbose = command.get_option_no_throw("--verbose");
  // Null means that the command has no such option, a count of 0 that it was not given.
  if (verbose == nullptr || verbose->count() == 0) return "";
  // --log-folder belongs to the tool, so the search climbs to the top. toolLogFolder gets the same
  // text as in runCommandLine, empty when the option is not given, so the line names the folder
  // that was set.
  const CLI::App* tool = &command;
  while (tool->get_parent() != nullptr) tool = tool->get_parent();
  const CLI::Option* given = tool->get_option_no_throw("--log-folder");
  const std::string folder =
      toolLogFolder(given != nullptr && given->count() > 0 ? given->results().back() : "");
  return prefixOf(command) + ": the log is in " + visibleText(logFileShown(folder)) + "\n";
}

int runCommandLine(CLI::App& app, int argc, char** argv) {
  std::string givenLogFolder;
  // Commands must be registered before this call, since the loop below reaches only those present.
  // A second call on the same app would add the option twice, which CLI11 refuses.
  app.add_option("--log-folder", givenLogFolder,
                 "write the log there (default: PCB_LOG_FOLDER, else pcb-offline-data under "
                 "the user's state folder)")
      ->type_name("DIR");
  // A command's own options may be followed by the tool's (--log-folder).
  for (CLI::App* command : app.get_subcommands({})) command->fallthrough();
  // Help and version requests derive from ParseError, so they are caught before it and exit with
  // 0.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << chosenCommand(app)->help();
    return kExitOk;
  } catch (const CLI::CallForVersion& version) {
    std::cout << version.what() << '\n';
    return kExitOk;
  } catch (const CLI::ParseError& error) {
    return refuse(*chosenCommand(app), parseErrorText(app, error, argc, argv));
  }
  // Set before the action runs, so that what the library logs during it goes there; an empty
  // result leaves the library's own choice.
  const std::string logFolder = toolLogFolder(givenLogFolder);
  if (!logFolder.empty()) Scribbet::setLogFolder(logFolder);
  const int exitCode = runAction(app);
  std::cerr << logPlaceLine(*chosenCommand(app));
  // What the library wrote to standard output that no document took.
  writeLeftoverDiagnostics(std::cerr);
  return exitCode;
}

}  // namespace pcb::tool
