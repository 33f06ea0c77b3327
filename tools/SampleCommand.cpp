/*
 * Parses the words after sample, writes a synthetic data set and prints the names to load it with.
 * Wrong arguments return 2 with the usage, an exception while writing returns 1, and help or
 * success returns 0. Values that are not given keep the defaults of SampleOptions.
 */
#include "SampleCommand.h"

#include <exception>
#include <filesystem>
#include <iostream>

#include "CommandLine.h"
#include "SampleDataSet.h"

namespace pcb::tool {

namespace {

const char* const kUsage =
    "usage: pcb-offline-data sample DIR [--cameras N] [--scale S] [--outer NAME] [--inner NAME]\n"
    "\n"
    "Writes a complete synthetic data set under DIR: calibration, settings, learn\n"
    "results of cameras 0..N-1 (default 2), and an Inspect and a Learn reference\n"
    "set of 600 x S windows (default S 1) over a panel of curved traces, pads,\n"
    "drills and slots. Prints the three strings to construct a loader with.\n";

}  // namespace

int runSampleCommand(const std::vector<std::string>& args) {
  CommandLine line;
  std::string error;
  if (!line.parse(args, {"cameras", "scale", "outer", "inner"}, {"help"}, &error)) {
    std::cerr << "sample: " << error << "\n" << kUsage;
    return 2;
  }
  // Looked at after parsing, so words that fail to parse are reported even beside --help.
  if (line.has("help")) {
    std::cout << kUsage;
    return 0;
  }
  SampleOptions options;
  // The checks stop at the first failure. A wrong number of folders leaves error empty, which
  // selects the "give one folder" text below.
  if (line.positional().size() != 1 ||
      !line.integer("cameras", options.cameras, 1, 64, &options.cameras, &error) ||
      !line.integer("scale", options.scale, 1, 1000, &options.scale, &error)) {
    std::cerr << "sample: " << (error.empty() ? "give one folder" : error) << "\n" << kUsage;
    return 2;
  }
  options.outerName = line.value("outer", options.outerName);
  options.innerName = line.value("inner", options.innerName);
  // The printed root is absolute, so it does not depend on the working directory. Normalising
  // "out/" keeps its final slash, which is then dropped; the length test spares the root folder
  // "/" itself.
  std::string root = std::filesystem::absolute(line.positional()[0]).lexically_normal().string();
  if (root.size() > 1 && root.back() == '/') root.pop_back();
  try {
    const SampleSummary summary = writeSampleDataSet(root, options);
    std::cout << "wrote the sample data set: " << summary.windows << " windows, "
              << summary.drillGroups << " drills, " << summary.drillClasses << " slots, "
              << summary.units << " repeated units on a " << summary.panelSize.width << "x"
              << summary.panelSize.height << " panel, cameras 0.." << options.cameras - 1 << "\n"
              << "rootFolder: " << root << "\n"
              << "outerName:  " << options.outerName << "\n"
              << "innerName:  " << options.innerName << "\n";
  } catch (const std::exception& failure) {
    std::cerr << "sample: " << failure.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace pcb::tool
