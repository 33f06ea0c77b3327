/*
 * Lists the data sets found under a root folder, as text or as one JSON document. runList takes a
 * single RootListing from listDataSets and hands it to printText or listingJson, so both outputs
 * show the same findings. An empty listing is still printed, and then also reported on standard
 * error and in the exit code.
 */
#include <iostream>
#include <memory>

#include "cli/CommandLine.h"
#include "cli/ToolDocument.h"
#include "commands/Commands.h"
#include "common/DataFileNames.h"
#include "findings/DataSetListing.h"
#include "findings/VisibleText.h"

namespace pcb::tool {

namespace {

using json = nlohmann::ordered_json;

struct ListOptions {
  std::string root;
  bool json = false;
};

const char* const kDetails =
    "Lists the data sets under ROOT: every OUTER INNER pair found in its Reference,\n"
    "Settings or Learn folder, with the reference sets that exist, the settings\n"
    "files, and the cameras with learn results (and which stages); and the cameras\n"
    "the calibration folder holds. Reads folder entries only. Exit 1 when ROOT\n"
    "holds no data set.";

std::string camerasText(const std::vector<int>& cameras) {
  if (cameras.empty()) return "none";
  std::string text;
  for (int ccd : cameras) text += (text.empty() ? "" : " ") + std::to_string(ccd);
  return text;
}

// Camera 1 with stages 1 and 2 and camera 3 with stage 1 give "ccd1 (stage 1 2), ccd3 (stage 1)".
std::string learnedText(const std::vector<LearnedCamera>& cameras) {
  if (cameras.empty()) return "none";
  std::string text;
  for (const LearnedCamera& camera : cameras) {
    text += (text.empty() ? "ccd" : ", ccd") + std::to_string(camera.ccd) + " (stage";
    for (int stage : camera.stages) text += " " + std::to_string(stage);
    text += ")";
  }
  return text;
}

// Names pass through visibleText because they go to the terminal; listingJson passes them on
// unchanged.
std::string namesText(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : " ") + visibleText(name);
  return text.empty() ? "none" : text;
}

// The station configuration is mentioned only when it is absent. Calibrated cameras belong to the
// root and not to a data set, so they are printed even when no set follows.
void printText(const std::string& root, const RootListing& listing) {
  std::cout << "root " << visibleText(root) << ": calibration of cameras "
            << camerasText(listing.calibratedCameras)
            << (listing.stationConfig ? "" : std::string(", no ") + datafiles::kStationConfig)
            << '\n';
  for (const ListedDataSet& set : listing.dataSets) {
    std::cout << "  " << visibleText(set.outer) << " " << visibleText(set.inner) << '\n'
              << "    reference sets  " << namesText(set.referenceSets) << '\n'
              << "    settings        online " << (set.onlineSettings ? "yes" : "no") << ", learn "
              << (set.learnSettings ? "yes" : "no") << '\n'
              << "    learn results   " << learnedText(set.learnedCameras) << '\n';
  }
  if (listing.dataSets.empty()) std::cout << "  no data set\n";
}

// The PowerShell completion script runs `list ROOT --json` and reads calibratedCameras, dataSets,
// outer and inner from this object; renaming one of these keys breaks its suggestions.
json listingJson(const RootListing& listing) {
  json sets = json::array();
  for (const ListedDataSet& set : listing.dataSets) {
    json learned = json::array();
    for (const LearnedCamera& camera : set.learnedCameras) {
      learned.push_back({{"ccd", camera.ccd}, {"stages", camera.stages}});
    }
    sets.push_back({{"outer", set.outer},
                    {"inner", set.inner},
                    {"referenceSets", set.referenceSets},
                    {"onlineSettings", set.onlineSettings},
                    {"learnSettings", set.learnSettings},
                    {"learnedCameras", learned}});
  }
  return {{"calibratedCameras", listing.calibratedCameras},
          {"stationConfig", listing.stationConfig},
          {"dataSets", sets}};
}

// Finding no data set counts as failure, but the listing is printed all the same, as the root may
// still hold calibrated cameras.
int runList(const ListOptions& options) {
  const RootListing listing = listDataSets(options.root);
  const bool found = !listing.dataSets.empty();
  if (options.json) {
    const json error =
        found ? json(nullptr) : errorObject("list", "no data set under " + options.root);
    // OUTER and INNER are empty because this command names only a root, and the log is empty
    // because no data set is loaded.
    std::cout << jsonText(toolDocument("list", DataSetNames{options.root, "", ""}, found, error, {},
                                       listingJson(listing)))
              << '\n';
  } else {
    printText(options.root, listing);
  }
  // Written in both modes, and to standard error, so that with --json standard output holds
  // nothing but the document.
  if (!found) std::cerr << "list: no data set under " << visibleText(options.root) << '\n';
  return found ? kExitOk : kExitDataSetFails;
}

}  // namespace

void addListCommand(CLI::App& app) {
  CLI::App* command =
      addCommand(app, "list", "list ROOT [--json]", "Lists the data sets under a root.", kDetails);
  // Shared with the action, since the parser fills the options after this function has returned.
  auto options = std::make_shared<ListOptions>();
  command->add_option("ROOT", options->root, "root folder of the data sets")
      ->required()
      ->type_name("");
  addFlag(command, "--json", &options->json, "print the listing as one JSON document");
  setAction(command, [options] { return runList(*options); });
}

}  // namespace pcb::tool
