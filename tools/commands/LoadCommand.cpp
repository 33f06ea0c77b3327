/*
 * Registers the load command, which makes one purpose call on a data set and then summarizes what
 * the data set holds. CLI11 fills a LoadOptions, and runLoad builds from it a PurposeRunner, the
 * call and an ordered JSON summary that feeds both the text and the --json output. A failed call
 * does not stop the command: the summary is still made, and the failure shows in the report on
 * standard error and in the exit code.
 */
#include <iostream>
#include <memory>

#include "cli/CommandLine.h"
#include "cli/DataSetSummary.h"
#include "cli/SummaryPrinter.h"
#include "cli/ToolDocument.h"
#include "commands/Commands.h"
#include "findings/PurposeCall.h"
#include "findings/Purposes.h"

namespace pcb::tool {

namespace {

struct LoadOptions {
  DataSetNames names;
  std::string purpose;
  int ccd = 0;
  std::string settingsFolder;
  bool json = false;
  bool verbose = false;
};

const char* const kDetails =
    "Runs one purpose call on the data set and prints what the data set then holds:\n"
    "every member loaded or not with its counts, the reference version and scale,\n"
    "the key settings and the stage results. A failed call prints its cause on\n"
    "standard error (with the lines it logged under --verbose) and exits with 1.";

int runLoad(const LoadOptions& options) {
  // Dereferenced without a test because the IsMember check on --purpose lets through only names
  // from purposeNames().
  const Purpose purpose = *purposeNamed(options.purpose);
  if (!options.settingsFolder.empty() && purpose != Purpose::TemporarilyInspect) {
    throw ArgumentError("--settings-folder is read by temporarily-inspect only");
  }
  checkBeforeLoading(options.names, options.json);
  PurposeRunner runner(options.names.root, options.names.outer, options.names.inner);
  // An empty string stands for an option that was not given, and the runner's own settings folder
  // takes its place. Purposes other than TemporarilyInspect reach this line only with that
  // default.
  const std::string settingsFolder =
      options.settingsFolder.empty() ? runner.folders().settingsFolder : options.settingsFolder;
  const PurposeCall call = callPurpose(runner, purpose, options.ccd, settingsFolder);
  if (!call.succeeded()) reportFailure(std::cerr, "load", call, options.verbose);
  const nlohmann::ordered_json summary =
      summarizeDataSet(runner.dataOf(purpose), purpose, options.ccd, call.ref, runner.folders());
  if (options.json) {
    std::cout << jsonText(toolDocument("load", options.names, call.succeeded(), callError(call),
                                       call.log, summary))
              << '\n';
  } else {
    printSummary(std::cout, summary);
  }
  return call.succeeded() ? kExitOk : kExitDataSetFails;
}

}  // namespace

void addLoadCommand(CLI::App& app) {
  CLI::App* command = addCommand(
      app, "load",
      "load ROOT OUTER INNER --purpose P --ccd N [--settings-folder DIR] [--json] [--verbose]",
      "Runs one purpose call and shows what the data set then holds.", kDetails);
  // Shared ownership keeps the fields alive after this function returns: CLI11 writes into them
  // while parsing, and the action reads them later.
  auto options = std::make_shared<LoadOptions>();
  addDataSetArguments(command, &options->names);
  command->add_option("--purpose", options->purpose, "the purpose call to run")
      ->required()
      ->type_name("P")
      ->check(CLI::IsMember(purposeNames()));
  addCcdOption(command, &options->ccd)->required();
  command
      ->add_option("--settings-folder", options->settingsFolder,
                   "folder of the temporary online settings (temporarily-inspect only; "
                   "default: the data set's settings folder)")
      ->type_name("DIR");
  addFlag(command, "--json", &options->json, "print the summary as one JSON document");
  addFailureLogFlag(command, &options->verbose);
  setAction(command, [options] { return runLoad(*options); });
}

}  // namespace pcb::tool
