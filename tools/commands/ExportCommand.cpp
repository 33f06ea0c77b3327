/*
 * Loads one reference set and writes its windows, drills or lines as rows, in CSV or JSON. The
 * parser fills ExportOptions, runExport settles the format before it loads anything, and tableOf
 * builds the one table that both formats print. Rows go to standard output and failure reports to
 * standard error, so the output can be piped.
 */
#include <iostream>
#include <memory>

#include "cli/CommandLine.h"
#include "cli/ToolDocument.h"
#include "commands/Commands.h"
#include "findings/GeometryRows.h"
#include "findings/PurposeCall.h"
#include "loading/ReferenceSet.h"

namespace pcb::tool {

namespace {

struct ExportOptions {
  DataSetNames names;
  int ccd = 0;
  bool learn = false;
  std::string what;
  std::string format = "csv";
  bool json = false;  // --json, the one output flag every command with a document has
  // `format` starts as "csv", so its value alone cannot tell a typed --format csv from the
  // default; asJson needs the difference.
  bool formatGiven = false;
  bool verbose = false;
};

const char* const kDetails =
    "Loads the data set for inspection (or learn stage one with --reference learn)\n"
    "and writes one row per window (id, roi in panel pixels, parts, features,\n"
    "lines, labels), per drill group or class (id, roi, centre, radius, circle\n"
    "items) or per window line (window, line, label, points) to standard output,\n"
    "as CSV or as one JSON document (docs/json-schema.md).";

// Whatever is neither "windows" nor "drills" gives lines; the check on --what in addExportCommand
// limits the words to these three.
GeometryTable tableOf(const std::string& what, const ReferenceGeometry& geometry) {
  if (what == "windows") return windowTable(geometry);
  if (what == "drills") return drillTable(geometry);
  return lineTable(geometry);
}

nlohmann::ordered_json resultOf(const ExportOptions& options, const GeometryTable& table) {
  return {{"what", options.what},
          {"ccd", options.ccd},
          {"reference", options.learn ? "learn" : "inspect"},
          {"columns", table.columns},
          {"rows", table.rows}};
}

// --json alone wins over the default "csv", and --json with --format json agree. Only --json with
// a typed --format csv is a contradiction, and throws.
bool asJson(const ExportOptions& options) {
  if (options.json && options.format == "csv" && options.formatGiven) {
    throw ArgumentError("--json and --format csv both given");
  }
  return options.json || options.format == "json";
}

int runExport(const ExportOptions& options) {
  // Comes first so that contradicting flags throw before time is spent on a load.
  const bool json = asJson(options);
  checkBeforeLoading(options.names, json);
  const ReferenceSetCall load(options.names.root, options.names.outer, options.names.inner,
                              options.ccd, options.learn);
  const bool loaded = load.set() != nullptr;
  if (!loaded) reportFailure(std::cerr, "export", load.call(), options.verbose);
  // After a failed load CSV output stays empty, without even a header line; only the exit code and
  // standard error tell.
  if (!json) {
    if (loaded) std::cout << csvText(tableOf(options.what, load.set()->geometry));
    return loaded ? kExitOk : kExitDataSetFails;
  }
  // A failed load still gets its document, with the columns and no rows,
  // as a script reads success and error from it either way.
  const GeometryTable table =
      tableOf(options.what, loaded ? load.set()->geometry : ReferenceGeometry());
  std::cout << jsonText(toolDocument("export", options.names, loaded, callError(load.call()),
                                     load.call().log, resultOf(options, table)))
            << '\n';
  return loaded ? kExitOk : kExitDataSetFails;
}

}  // namespace

void addExportCommand(CLI::App& app) {
  CLI::App* command =
      addCommand(app, "export",
                 "export ROOT OUTER INNER --ccd N --what windows|drills|lines\n"
                 "                        [--format csv|json | --json] [--reference inspect|learn]",
                 "Writes the windows, drills or lines of a reference set as rows.", kDetails);
  auto options = std::make_shared<ExportOptions>();
  addDataSetArguments(command, &options->names);
  addCcdOption(command, &options->ccd)->required();
  // Shell completion splits the type name at each '|' to offer these words, so keep it in step
  // with the IsMember list.
  command->add_option("--what", options->what, "the rows to write")
      ->required()
      ->type_name("windows|drills|lines")
      ->check(CLI::IsMember({"windows", "drills", "lines"}));
  CLI::Option* format = command->add_option("--format", options->format, "csv (default) or json")
                            ->type_name("csv|json")
                            ->check(CLI::IsMember({"csv", "json"}));
  addFlag(command, "--json", &options->json, "write one JSON document, as --format json");
  addReferenceOption(command, &options->learn, "the reference set to export");
  addFailureLogFlag(command, &options->verbose);
  setAction(command, [options, format] {
    // The count is known only after parsing, so it is read when the action runs and not while the
    // command is set up.
    options->formatGiven = format->count() > 0;
    return runExport(*options);
  });
}

}  // namespace pcb::tool
