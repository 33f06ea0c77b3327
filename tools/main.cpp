// pcb-offline-data: shows what an offline data set holds and why a load of
// it fails, judges every file of it, writes a sample data set, draws a
// reference set and writes a page to explore one in a browser.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <new>
#include <opencv2/core/utils/logger.hpp>

#include "cli/CommandLine.h"
#include "cli/ToolVersion.h"
#include "commands/Commands.h"

namespace {

const char* const kSummary = "Shows what an offline data set holds and why a load of it fails.";
const char* const kDetails =
    "ROOT OUTER INNER are the three strings a loader is constructed with. The\n"
    "log goes to pcb-offline-data/Tarnwick.log under the user's state folder\n"
    "($XDG_STATE_HOME, else ~/.local/state; %LOCALAPPDATA% on Windows), or to\n"
    "the folder PCB_LOG_FOLDER or --log-folder DIR names; --verbose says where.\n"
    "Exit codes: 0 ok, 1 the data set fails, 2 bad arguments.";

int run(int argc, char** argv) {
  // The library's log line names the file and the cause; OpenCV's and
  // libpng's own warnings about the same file would only repeat it.
  cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
  CLI::App app(kSummary, "pcb-offline-data");
  app.set_version_flag("--version", pcb::tool::versionText());
  pcb::tool::setSynopsis(app, "COMMAND [ARGS]   (help COMMAND for its own)", kDetails);
  app.require_subcommand(1);
  pcb::tool::addSampleCommand(app);
  pcb::tool::addLoadCommand(app);
  pcb::tool::addCheckCommand(app);
  pcb::tool::addListCommand(app);
  pcb::tool::addRenderCommand(app);
  pcb::tool::addExportCommand(app);
  pcb::tool::addDiffCommand(app);
  pcb::tool::addViewCommand(app);
  pcb::tool::addSealCommand(app);
  pcb::tool::addPublishCommand(app);
  pcb::tool::addHelpCommand(app);
  pcb::tool::addCompletionCommand(app);
  return pcb::tool::runCommandLine(app, argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  // A command reports its own failures; the heap running out before or
  // after one still ends in a line, never an abort.
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("pcb-offline-data: out of memory\n", stderr);
    return pcb::tool::kExitDataSetFails;
  }
}
