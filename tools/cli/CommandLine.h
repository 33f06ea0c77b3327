#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <stdexcept>
#include <string>

namespace pcb::tool {

// The exit codes of every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitDataSetFails = 1;
inline constexpr int kExitBadArguments = 2;

// Arguments the parser accepted that the command still refuses, raised by an
// action before it loads anything: main prints the message with the
// command's usage and exits with kExitBadArguments.
class ArgumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The three strings a loader is constructed with.
struct DataSetNames {
  std::string root;
  std::string outer;
  std::string inner;
};

// A data set that is not there at all, raised by checkBeforeLoading: main
// prints the message as the command's one line and exits with
// kExitDataSetFails. A command asked for a document writes one all the same,
// about `documentNames`, with success false, the message as its error and a
// null result: nothing was judged.
class DataSetAbsent : public std::runtime_error {
 public:
  DataSetAbsent(const std::string& cause, DataSetNames documentNames, bool documentAsked)
      : std::runtime_error(cause),
        documentNames_(std::move(documentNames)),
        documentAsked_(documentAsked) {}

  const DataSetNames& documentNames() const { return documentNames_; }
  bool documentAsked() const { return documentAsked_; }

 private:
  DataSetNames documentNames_;
  bool documentAsked_;
};

// What a command does once its arguments are parsed; returns the exit code.
using CommandAction = std::function<int()>;

// Adds the subcommand `name` to `app`. `synopsis` is its usage after the
// tool's name ("load ROOT OUTER INNER --purpose P --ccd N"), shown on an
// argument error and atop its help; `summary` is its line in the tool's list
// of commands and, with `details` after it, follows the synopsis in its help.
CLI::App* addCommand(CLI::App& app, const std::string& name, const std::string& synopsis,
                     const std::string& summary, const std::string& details);

// Shows `synopsis` as the usage of `command` (after the tool's name) and
// `details` after its description in its help.
void setSynopsis(CLI::App& command, const std::string& synopsis, const std::string& details);

// Sets the action run when the command line chooses `command`.
void setAction(CLI::App* command, CommandAction action);

// A flag that may be given once: a repeated flag is an argument error, as a
// repeated option is.
CLI::Option* addFlag(CLI::App* command, const std::string& name, bool* value,
                     const std::string& description);

// "--reference inspect|learn" of a command that shows one reference set:
// `learn` tells the Learn set (loaded by learn stage one) from the Inspect
// set, the default. "--learn", the first spelling of "--reference learn" on
// export and render, stays a hidden alias so that scripts keep working.
CLI::Option* addReferenceOption(CLI::App* command, bool* learn, const std::string& description);

// "--verbose" of a command that reports a failed purpose call: its log lines
// follow the cause (see reportFailure).
CLI::Option* addFailureLogFlag(CLI::App* command, bool* verbose);

// The positional arguments ROOT OUTER INNER (with `prefix`, e.g. "A_", for
// commands that take two data sets).
void addDataSetArguments(CLI::App* command, DataSetNames* names, const std::string& prefix = "");

// What a command that loads checks after its own argument checks, before it
// loads: checkLoadEnvironment, then raises DataSetAbsent when `names` name
// no data set at all (see absenceText); `documentAsked` when the command
// writes a JSON document, which then names `documentNames` (diff names its
// data set A also when B is the absent one).
void checkBeforeLoading(const DataSetNames& names, bool documentAsked);
void checkBeforeLoading(const DataSetNames& names, bool documentAsked,
                        const DataSetNames& documentNames);

// Refuses a budget variable (PCB_MAX_IMAGE_PIXELS ...) the library would not
// use, as a line without the usage and kExitBadArguments: whoever set it
// meant another budget.
void checkLoadEnvironment();

// "--ccd N": a camera index.
CLI::Option* addCcdOption(CLI::App* command, int* ccd);

// "unknown command "chek"; did you mean check?": `name` names no command of `app`.
std::string unknownCommandText(const CLI::App& app, const std::string& name);

// The tool's help with its list of commands, as "help" alone prints it.
std::string commandList(const CLI::App& app);

// The usage lines of `command` as an argument error shows them.
std::string usageOf(const CLI::App& command);

// Parses the command line, runs the chosen command's action and returns its
// exit code. An argument error prints one line ("load: ...") and the usage
// of that command to standard error and returns kExitBadArguments.
int runCommandLine(CLI::App& app, int argc, char** argv);

// The line with which --verbose of `command` says where the log went, or
// empty without --verbose.
std::string logPlaceLine(const CLI::App& command);

}  // namespace pcb::tool
