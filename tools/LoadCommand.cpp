/*
 * Runs one purpose call on a data set and prints a summary of what the data set then holds.
 * runLoadCommand() checks the arguments, runs the call through a PurposeRunner and hands its
 * result, the runner's data and the log lines to summarizeDataSet(). Standard output gets the
 * summary, even when the call fails, and standard error gets the reason and the log, so the --json
 * output stays one document. The exit code is 2 for a wrong command line, 1 for a failed call and
 * 0 otherwise.
 */
#include "LoadCommand.h"

#include <exception>
#include <iostream>

#include "CommandLine.h"
#include "DataSetSummary.h"
#include "LogTail.h"
#include "Purposes.h"
#include "SummaryPrinter.h"

namespace pcb::tool {

namespace {

std::string usage() {
  return "usage: pcb-offline-data load ROOT OUTER INNER --purpose " + purposeNameList() +
         "\n                             --ccd N [--settings-folder DIR] [--json]\n"
         "\n"
         "Runs one purpose call on the data set and prints what the data set then holds:\n"
         "every member loaded or not with its counts, the reference version and scale,\n"
         "the key settings and the stage results. On failure the lines the call wrote to\n"
         "DebugMessage/Tarnwick.log (under the working folder) go to standard error and\n"
         "the exit code is 1. --settings-folder names the folder of the temporary online\n"
         "settings (temporarily-inspect; default: the data set's settings folder).\n"
         "--json prints the summary, with the log lines, as one JSON document.\n";
}

}  // namespace

int runLoadCommand(const std::vector<std::string>& args) {
  CommandLine line;
  std::string error;
  if (!line.parse(args, {"purpose", "ccd", "settings-folder"}, {"help", "json"}, &error)) {
    std::cerr << "load: " << error << "\n" << usage();
    return 2;
  }
  if (line.has("help")) {
    std::cout << usage();
    return 0;
  }
  int ccd = 0;
  const std::optional<Purpose> purpose = purposeNamed(line.value("purpose"));
  if (line.positional().size() != 3 || !purpose || !line.has("ccd") ||
      !line.integer("ccd", 0, -1000000, 1000000, &ccd, &error)) {
    // The choices follow the order of the tests above. integer() runs last, so a message in
    // `error` means that the other tests passed.
    std::cerr << "load: "
              << (!error.empty()                   ? error
                  : line.positional().size() != 3 ? "give ROOT OUTER INNER"
                  : !purpose                      ? "give --purpose " + purposeNameList()
                                                  : "give --ccd N")
              << "\n"
              << usage();
    return 2;
  }
  const std::vector<std::string>& names = line.positional();
  PurposeRunner runner(names[0], names[1], names[2]);
  const std::string settingsFolder = line.value("settings-folder", runner.folders().settingsFolder);
  // Created before the call, since its entries are read afterwards as the lines the call wrote.
  const LogTail tail;
  try {
    const PCBOfflineDataRef ref = runner.run(*purpose, ccd, settingsFolder);
    // Read once, so the summary and the failure output below show the same lines.
    const std::vector<LogEntry> log = tail.entries();
    const nlohmann::ordered_json summary =
        summarizeDataSet(runner.dataOf(*purpose), *purpose, ccd, ref, runner.folders(), log);
    if (line.has("json")) {
      std::cout << jsonText(summary) << '\n';
    } else {
      printSummary(std::cout, summary);
    }
    if (ref.valid()) return 0;
    std::cerr << "load: " << purposeName(*purpose) << " failed; the call logged:\n";
    printLog(std::cerr, log);
  } catch (const std::exception& failure) {
    // `log` is out of scope here and may not have been filled, so the entries are read again. An
    // exception from building or printing the summary ends here too.
    std::cerr << "load: the call raised: " << failure.what() << "; it logged:\n";
    printLog(std::cerr, tail.entries());
  }
  // Reached both by a result that is not valid and by an exception.
  return 1;
}

}  // namespace pcb::tool
