/*
 * Registers the view command, which loads a reference set and writes it as one HTML page. runView
 * refuses a missing output folder first, loads the set, checks the chosen window against it, and
 * builds the page as one string in memory before opening the file. Progress is shown around the
 * two slow steps and cleared before anything else is printed. Each failure returns or throws
 * before the line that reports success.
 */
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "cli/CommandLine.h"
#include "cli/Progress.h"
#include "commands/Commands.h"
#include "findings/PurposeCall.h"
#include "findings/VisibleText.h"
#include "loading/ReferenceSet.h"
#include "pictures/ViewerData.h"
#include "pictures/ViewerPage.h"

namespace pcb::tool {

namespace {

struct ViewCommandOptions {
  DataSetNames names;
  int ccd = 0;
  bool learn = false;
  std::string output;
  // Optional rather than a reserved number, so every 32-bit value, 0 included, can be a window id.
  std::optional<std::uint32_t> window;
  bool verbose = false;
};

const char* const kDetails =
    "Loads the data set for inspection (or learn stage one with --reference learn)\n"
    "and writes one self-contained HTML page of its reference set: the panel image\n"
    "as tiles at several zoom levels and the geometry as layers that can be shown\n"
    "and hidden (windows, contour lines by label, control points, drills and\n"
    "slots, region masks and templates, marked areas, step points). The wheel\n"
    "zooms, dragging pans, hovering a window shows its details, the search box\n"
    "takes a window id or x,y, and a problems list names the windows that fail a\n"
    "judgement (lines on no copper). The page opens on the window of --window, or\n"
    "on the window or point its address names after '#': page.html#317 or\n"
    "page.html#120.5,80. The page needs no network and no server.";

// Writes the whole page or, failing, leaves no part of it behind.
bool writePage(const std::string& path, const std::string& page) {
  {
    // Binary mode keeps Windows from turning each line feed into two bytes, so the file's size
    // equals the byte count runView reports.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(page.data(), static_cast<std::streamsize>(page.size()));
    // Closed before the test, because buffered bytes may leave the stream only now; a full disk
    // would otherwise go unseen.
    out.close();
    if (out) return true;
  }
  std::error_code ignored;
  // The error_code overload reports a failed removal without throwing, so the function still ends
  // in the false that tells runView of the failed write.
  std::filesystem::remove(path, ignored);
  return false;
}

// Refuses, before anything is loaded, a page that could not be written for
// want of its folder.
void refuseMissingFolder(const std::string& output) {
  const std::filesystem::path folder = std::filesystem::path(output).parent_path();
  std::error_code ignored;
  // A bare name such as page.html has an empty parent and goes into the current folder, so there
  // is nothing to look for.
  if (folder.empty() || std::filesystem::is_directory(folder, ignored)) return;
  throw ArgumentError("no folder " + folder.string() + " to write " + output + " into");
}

std::string captionOf(const ViewCommandOptions& options) {
  return options.names.outer + " / " + options.names.inner + ", ccd " +
         std::to_string(options.ccd) + (options.learn ? ", Learn" : ", Inspect") + " reference";
}

bool hasWindow(const ReferenceGeometry& geometry, std::uint32_t id) {
  return std::any_of(geometry.windows.begin(), geometry.windows.end(),
                     [id](const WindowGeometry& window) { return window.id == id; });
}

int runView(const ViewCommandOptions& options) {
  refuseMissingFolder(options.output);
  checkBeforeLoading(options.names, false);
  Progress progress("view");
  progress.show("loading the reference set");
  const ReferenceSetCall load(options.names.root, options.names.outer, options.names.inner,
                              options.ccd, options.learn);
  progress.clear();
  if (load.set() == nullptr) {
    reportFailure(std::cerr, "view", load.call(), options.verbose);
    return kExitDataSetFails;
  }
  const ReferenceSet& set = *load.set();
  // Built before the window test because the message of that test uses the title.
  const ViewerCaption caption(captionOf(options), options.window);
  // Ids are known only after the load, so this bad argument is found late. The exit code for bad
  // arguments is returned here directly instead of by throwing ArgumentError.
  if (options.window && !hasWindow(set.geometry, *options.window)) {
    std::cerr << "view: no window " << *options.window << " in " << caption.title << "\n";
    return kExitBadArguments;
  }
  progress.show("drawing the page");
  const std::string page = viewerPage(viewerData(set, caption));
  progress.clear();
  if (!writePage(options.output, page)) {
    std::cerr << "view: cannot write " << visibleText(options.output) << "\n";
    return kExitDataSetFails;
  }
  std::cout << "wrote " << visibleText(options.output) << " (" << set.geometry.windows.size()
            << " windows, " << page.size() << " bytes)\n";
  return kExitOk;
}

}  // namespace

void addViewCommand(CLI::App& app) {
  CLI::App* command =
      addCommand(app, "view",
                 "view ROOT OUTER INNER --ccd N [--reference inspect|learn] [--window ID]\n"
                 "                      -o FILE.html [--verbose]",
                 "Writes a page to explore a reference set in a browser.", kDetails);
  auto options = std::make_shared<ViewCommandOptions>();
  addDataSetArguments(command, &options->names);
  addCcdOption(command, &options->ccd)->required();
  addReferenceOption(command, &options->learn, "the reference set to show");
  // No range check is attached: the type of the field sets the limits, and CLI11 rejects text that
  // does not convert to it.
  command->add_option("--window", options->window, "the window the page opens on")->type_name("ID");
  command->add_option("-o,--output", options->output, "the page to write")
      ->required()
      ->type_name("FILE");
  addFailureLogFlag(command, &options->verbose);
  setAction(command, [options] { return runView(*options); });
}

}  // namespace pcb::tool
