/*
 * Registers the sample command, which has writeSampleDataSet fill a folder with a synthetic data
 * set and then prints the root, outer and inner names a loader needs. The target is checked first,
 * then made absolute so that the printed root does not depend on the current folder. An exception
 * during writing becomes a message and an exit code; a refused folder throws ArgumentError to the
 * caller instead.
 */
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <system_error>

#include "SampleDataSet.h"
#include "cli/CommandLine.h"
#include "cli/OwnWords.h"
#include "cli/Progress.h"
#include "commands/Commands.h"
#include "findings/VisibleText.h"

namespace pcb::tool {

namespace {

struct SampleCommandOptions {
  std::string folder;
  // The command line writes straight into these fields, so an option left out keeps the default
  // set by SampleOptions.
  SampleOptions sample;
  bool force = false;
};

const char* const kDetails =
    "Writes a complete synthetic data set under DIR: calibration, settings, learn\n"
    "results of cameras 0..N-1 (default 2), and an Inspect and a Learn reference\n"
    "set of 600 x S windows (default S 1) over a panel of curved traces, pads,\n"
    "drills and slots. Prints the three strings to construct a loader with.\n"
    "A folder that is not empty is refused unless --force is given.";

// The folder as an absolute path without a trailing separator.
std::string absoluteFolder(const std::string& folder) {
  std::string root = std::filesystem::absolute(folder).lexically_normal().string();
  // With /tmp as the current folder, "out/../data/" has become "/tmp/data/" and loses its last
  // slash here. The length test keeps the root folder "/" from becoming empty.
  if (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

void refuseOccupiedFolder(const std::string& folder, bool force) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(folder, error);
  if (!std::filesystem::exists(status)) return;
  // Refused even with --force, which only lifts the test for an empty folder below.
  if (!std::filesystem::is_directory(status)) {
    throw ArgumentError(folder + " exists and is not a folder");
  }
  // is_empty returns false when it fails, so a folder that cannot be listed is refused like an
  // occupied one.
  if (!force && !std::filesystem::is_empty(folder, error)) {
    throw ArgumentError(folder + " is not empty; give --force to write into it");
  }
}

int runSample(const SampleCommandOptions& options) {
  // Stands outside the try block, so that its ArgumentError is not turned into the exit code for a
  // failed write.
  refuseOccupiedFolder(options.folder, options.force);
  const std::string root = absoluteFolder(options.folder);
  try {
    Progress progress("sample");
    progress.show("writing " + std::to_string(options.sample.scale * 600) + " windows");
    const SampleSummary summary = writeSampleDataSet(root, options.sample);
    progress.clear();
    // The last camera index is the count less one: 2 cameras print as 0..1. The lower limit of 1
    // on --cameras keeps it from going below 0.
    std::cout << "wrote the sample data set: " << summary.windows << " windows, "
              << summary.drillGroups << " drills, " << summary.drillClasses << " slots, "
              << summary.units << " repeated units on a " << summary.panelSize.width << "x"
              << summary.panelSize.height << " panel, cameras 0.." << options.sample.cameras - 1
              << "\n"
              << "rootFolder: " << visibleText(root) << "\n"
              << "outerName:  " << visibleText(options.sample.outerName) << "\n"
              << "innerName:  " << visibleText(options.sample.innerName) << "\n";
  } catch (const std::exception& failure) {
    std::cerr << "sample: " << visibleText(failure.what()) << "\n";
    return kExitDataSetFails;
  }
  return kExitOk;
}

}  // namespace

void addSampleCommand(CLI::App& app) {
  CLI::App* command = addCommand(
      app, "sample", "sample DIR [--cameras N] [--scale S] [--outer NAME] [--inner NAME] [--force]",
      "Writes a synthetic sample data set.", kDetails);
  auto options = std::make_shared<SampleCommandOptions>();
  command->add_option("DIR", options->folder, "folder to write the data set into")->required();
  command->add_option("--cameras", options->sample.cameras, "number of cameras")
      ->type_name("N")
      ->check(wholeNumberIn(1, 64));
  command->add_option("--scale", options->sample.scale, "window count in units of 600")
      ->type_name("S")
      ->check(wholeNumberIn(1, 1000));
  command->add_option("--outer", options->sample.outerName, "outer name of the data set")
      ->type_name("NAME");
  command->add_option("--inner", options->sample.innerName, "inner name of the data set")
      ->type_name("NAME");
  addFlag(command, "--force", &options->force, "write into a folder that is not empty");
  setAction(command, [options] { return runSample(*options); });
}

}  // namespace pcb::tool
