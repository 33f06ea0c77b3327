/*
 * Registers the render command and draws one reference set into an image file. The options are
 * bound to a shared record that CLI11 fills while parsing and the action reads afterwards.
 * runRender first refuses what can be judged without loading, the output's extension and the crop,
 * by raising ArgumentError; then it loads through callPurpose, renders and writes. A failed load
 * and a failed write both return kExitDataSetFails.
 */
#include "RenderCommand.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <opencv2/imgcodecs.hpp>

#include "CommandLine.h"
#include "PanelRenderer.h"
#include "PngHeader.h"
#include "PurposeCall.h"
#include "Purposes.h"
#include "dataset/OfflineData.h"

namespace pcb::tool {

namespace {

struct RenderCommandOptions {
  DataSetNames names;
  int ccd = 0;
  bool learn = false;
  std::string output;
  std::string crop;
  int zoom = 1;
  bool noLegend = false;
  bool verbose = false;
};

const char* const kDetails =
    "Loads the data set for inspection (or learn stage one with --learn) and draws\n"
    "its reference set over the binarised panel image: window boxes, contour lines\n"
    "coloured by the copper component under them (red: on no copper), control\n"
    "points, drills and slots, region mask and region template outlines, step\n"
    "points and marked areas. The picture has the panel's size, or that of the\n"
    "crop (panel pixels) times the zoom (1 to 16).";

cv::Rect parseCrop(const std::string& text) {
  int x = 0, y = 0, w = 0, h = 0;
  char end = 0;
  // The fifth conversion only catches trailing text: "10,20,300,200" converts 4 items and passes,
  // "10,20,300,200x" converts 5 and is refused.
  if (std::sscanf(text.c_str(), "%d,%d,%d,%d%c", &x, &y, &w, &h, &end) != 4 || x < 0 || y < 0 ||
      w <= 0 || h <= 0) {
    throw ArgumentError("--crop needs X,Y,W,H with X and Y from 0 and W and H above 0, not \"" +
                        text + "\"");
  }
  return cv::Rect(x, y, w, h);
}

// Refuses a crop that does not lie inside the panel the header declares; a
// panel image whose header cannot be read is left for the load to report.
void refuseCropOutsidePanel(const cv::Rect& crop, const std::string& referenceFolder) {
  const std::optional<cv::Size> panel = panelSizeFromHeader(referenceFolder);
  // Clipping leaves a crop unchanged only when it lies wholly inside: on a 1000x800 panel
  // 900,0,200,100 clips to 900,0,100,100 and is refused. Touching the edge is allowed, so
  // 900,0,100,100 itself passes.
  if (!panel || (crop & cv::Rect(cv::Point(), *panel)) == crop) return;
  throw ArgumentError("crop " + std::to_string(crop.x) + "," + std::to_string(crop.y) + "," +
                      std::to_string(crop.width) + "," + std::to_string(crop.height) +
                      " lies outside the " + std::to_string(panel->width) + "x" +
                      std::to_string(panel->height) + " panel");
}

void refuseUnwritableExtension(const std::string& output) {
  // Asked before the load, so that a name OpenCV has no writer for costs no loading time.
  if (!cv::haveImageWriter(output)) {
    throw ArgumentError("no image writer serves the extension of " + output);
  }
}

RenderOptions pictureOptions(const RenderCommandOptions& options,
                             const std::string& referenceFolder) {
  RenderOptions picture;
  picture.legend = !options.noLegend;
  picture.zoom = options.zoom;
  // Without --crop the crop keeps the default of RenderOptions and the panel header is not read.
  if (!options.crop.empty()) {
    picture.crop = parseCrop(options.crop);
    refuseCropOutsidePanel(picture.crop, referenceFolder);
  }
  return picture;
}

int runRender(const RenderCommandOptions& options) {
  refuseUnwritableExtension(options.output);
  const Purpose purpose = options.learn ? Purpose::Learn : Purpose::Inspect;
  const DataFolders folders =
      makeDataFolders(options.names.root, options.names.outer, options.names.inner);
  const RenderOptions picture = pictureOptions(options, referenceFolderOf(purpose, folders));
  PurposeRunner runner(options.names.root, options.names.outer, options.names.inner);
  const PurposeCall call = callPurpose(runner, purpose, options.ccd, std::string());
  if (!call.succeeded()) {
    reportFailure(std::cerr, "render", call, options.verbose);
    return kExitDataSetFails;
  }
  // The pointer is read as OfflineData only once the call has succeeded. The set must follow the
  // same flag as the purpose above, since the two purposes keep their sets in different members.
  const OfflineData& data = *static_cast<const OfflineData*>(call.ref.data);
  const ReferenceSet& set = options.learn ? data.learnReference : data.inspectReference;
  const cv::Mat image = renderReferenceSet(set, picture);
  if (!cv::imwrite(options.output, image)) {
    std::cerr << "render: cannot write " << options.output << "\n";
    return kExitDataSetFails;
  }
  std::cout << "wrote " << options.output << " (" << image.cols << "x" << image.rows << ")\n";
  return kExitOk;
}

}  // namespace

void addRenderCommand(CLI::App& app) {
  CLI::App* command =
      addCommand(app, "render",
                 "render ROOT OUTER INNER --ccd N [--learn] -o FILE.png\n"
                 "                        [--crop X,Y,W,H] [--zoom Z] [--no-legend]",
                 "Draws a reference set over its panel image.", kDetails);
  // CLI11 keeps references to these fields, so the record must outlive the parse; the copy of the
  // pointer in the action, stored by setAction, sees to that.
  auto options = std::make_shared<RenderCommandOptions>();
  addDataSetArguments(command, &options->names);
  addCcdOption(command, &options->ccd)->required();
  addFlag(command, "--learn", &options->learn, "draw the Learn reference set");
  command->add_option("-o,--output", options->output, "the picture to write")
      ->required()
      ->type_name("FILE");
  command->add_option("--crop", options->crop, "the part of the panel to draw, in panel pixels")
      ->type_name("X,Y,W,H");
  // The range applies to a value that is given; without the option the zoom stays 1.
  command->add_option("--zoom", options->zoom, "output pixels per panel pixel")
      ->type_name("Z")
      ->check(CLI::Range(1, 16));
  addFlag(command, "--no-legend", &options->noLegend, "leave out the key of the colours");
  addFlag(command, "--verbose", &options->verbose, "print the log lines of a failed call");
  setAction(command, [options] { return runRender(*options); });
}

}  // namespace pcb::tool
