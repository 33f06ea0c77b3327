// pcb-offline-data: shows what an offline data set holds and why a load of
// it fails, writes a sample data set, and draws a reference set.
#include <iostream>
#include <string>
#include <vector>

#include "CheckCommand.h"
#include "LoadCommand.h"
#include "RenderCommand.h"
#include "SampleCommand.h"
#include "ViewCommand.h"

namespace {

const char* const kUsage =
    "usage: pcb-offline-data COMMAND [ARGS] (COMMAND --help for its own)\n"
    "\n"
    "  sample DIR [--cameras N] [--scale S]             write the sample data set\n"
    "  load ROOT OUTER INNER --purpose P --ccd N [--json] run one purpose, show the data set\n"
    "  check ROOT OUTER INNER --ccd N                    list needed files and versions\n"
    "  render ROOT OUTER INNER --ccd N -o FILE.png       draw the reference set\n"
    "  view ROOT OUTER INNER --ccd N -o FILE.html        write an interactive viewer page\n"
    "\n"
    "ROOT OUTER INNER are the three strings a loader is constructed with. The\n"
    "library logs to DebugMessage/Tarnwick.log under the working folder.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << kUsage;
    return 2;
  }
  const std::string command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "sample") return pcb::tool::runSampleCommand(args);
  if (command == "load") return pcb::tool::runLoadCommand(args);
  if (command == "check") return pcb::tool::runCheckCommand(args);
  if (command == "render") return pcb::tool::runRenderCommand(args);
  if (command == "view") return pcb::tool::runViewCommand(args);
  if (command == "--help" || command == "-h" || command == "help") {
    std::cout << kUsage;
    return 0;
  }
  std::cerr << "pcb-offline-data: unknown command \"" << command << "\"\n" << kUsage;
  return 2;
}
