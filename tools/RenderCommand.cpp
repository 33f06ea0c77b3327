#include "RenderCommand.h"

#include <cstdio>
#include <exception>
#include <iostream>

#include <opencv2/imgcodecs.hpp>

#include "CommandLine.h"
#include "LogTail.h"
#include "PanelRenderer.h"
#include "Purposes.h"
#include "SummaryPrinter.h"
#include "dataset/OfflineData.h"

namespace pcb::tool {

namespace {

const char* const kUsage =
    "usage: pcb-offline-data render ROOT OUTER INNER --ccd N [--learn] -o FILE.png\n"
    "                               [--crop X,Y,W,H] [--zoom Z] [--no-legend]\n"
    "\n"
    "Loads the data set for inspection (or learn stage one with --learn) and draws\n"
    "its reference set over the binarised panel image: window boxes, contour lines\n"
    "coloured by the copper component under them (red: on no copper), control\n"
    "points, drills and slots, region mask and region template outlines, step\n"
    "points and marked areas. The picture has the panel's size, or that of the\n"
    "crop (panel pixels) times the zoom (1 to 16).\n";

bool parseCrop(const std::string& text, cv::Rect* crop) {
  int x = 0, y = 0, w = 0, h = 0;
  char end = 0;
  if (std::sscanf(text.c_str(), "%d,%d,%d,%d%c", &x, &y, &w, &h, &end) != 4) return false;
  if (x < 0 || y < 0 || w <= 0 || h <= 0) return false;
  *crop = cv::Rect(x, y, w, h);
  return true;
}

}  // namespace

int runRenderCommand(const std::vector<std::string>& args) {
  CommandLine line;
  std::string error;
  if (!line.parse(args, {"ccd", "output", "crop", "zoom"}, {"help", "learn", "no-legend"},
                  &error)) {
    std::cerr << "render: " << error << "\n" << kUsage;
    return 2;
  }
  if (line.has("help")) {
    std::cout << kUsage;
    return 0;
  }
  int ccd = 0;
  RenderOptions options;
  options.legend = !line.has("no-legend");
  const bool cropOk = !line.has("crop") || parseCrop(line.value("crop"), &options.crop);
  if (line.positional().size() != 3 || !line.has("ccd") || !line.has("output") || !cropOk ||
      !line.integer("ccd", 0, -1000000, 1000000, &ccd, &error) ||
      !line.integer("zoom", 1, 1, 16, &options.zoom, &error)) {
    std::cerr << "render: "
              << (!error.empty() ? error
                  : !cropOk      ? "--crop needs X,Y,W,H with W and H above 0"
                                 : "give ROOT OUTER INNER --ccd N -o FILE.png")
              << "\n"
              << kUsage;
    return 2;
  }
  const std::vector<std::string>& names = line.positional();
  const Purpose purpose = line.has("learn") ? Purpose::Learn : Purpose::Inspect;
  PurposeRunner runner(names[0], names[1], names[2]);
  const LogTail tail;
  try {
    const PCBOfflineDataRef ref = runner.run(purpose, ccd, std::string());
    if (!ref.valid()) {
      std::cerr << "render: " << purposeName(purpose) << " failed; the call logged:\n";
      printLog(std::cerr, tail.entries());
      return 1;
    }
    const OfflineData& data = *offlineDataOf(ref);
    const ReferenceSet& set = line.has("learn") ? data.learnReference : data.inspectReference;
    const cv::Mat picture = renderReferenceSet(set, options);
    const std::string output = line.value("output");
    if (!cv::imwrite(output, picture)) {
      std::cerr << "render: cannot write " << output << "\n";
      return 1;
    }
    std::cout << "wrote " << output << " (" << picture.cols << "x" << picture.rows << ")\n";
    return 0;
  } catch (const std::exception& failure) {
    std::cerr << "render: " << failure.what() << "\n";
    printLog(std::cerr, tail.entries());
    return 1;
  }
}

}  // namespace pcb::tool
