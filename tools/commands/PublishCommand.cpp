/*
 * Registers the publish command, which installs the Inspect and Learn folders of a source as the
 * reference folders of a data set. publishEach does all the installing and records one
 * PublishedFolder for each set it finds; the functions after it only read that list, to print
 * messages, build the JSON result and choose the exit code. A set that reports failure does not
 * undo or prevent the other, so a run can end with a failing exit code and one set installed.
 */
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "api/DataFolders.h"
#include "cli/CommandLine.h"
#include "cli/ToolDocument.h"
#include "commands/Commands.h"
#include "findings/ReferencePublish.h"
#include "findings/VisibleText.h"

namespace pcb::tool {

namespace {

using json = nlohmann::ordered_json;

struct PublishOptions {
  std::string source;
  DataSetNames names;
  bool json = false;
};

// One set of SRC and what its publish did.
struct PublishedFolder {
  std::string name;  // "Inspect" or "Learn"
  std::string source;
  std::string target;
  // Its ok flag decides which other fields count: error when it is false, generation and swap when
  // it is true. A warning goes into the JSON result either way.
  PublishedSet set;
};

const char* const kDetails =
    "SRC is laid out as a data set's Reference/OUTER/INNER folder: its Inspect\n"
    "and Learn folders (those that are there) are each installed as the data\n"
    "set's reference folder of that name. Each is copied into a temporary folder\n"
    "beside its target, flushed to the disk, sealed (see seal), then swapped with\n"
    "the target by renaming, and the old set removed. On Linux the swap is one\n"
    "rename that exchanges the two folders (renameat2 RENAME_EXCHANGE): the\n"
    "reference folder is never absent. Where the file system cannot exchange, and\n"
    "on Windows, the old folder is renamed aside and the new one in: a load in\n"
    "that moment fails with a missing file rather than loading a mix. A load that\n"
    "read files of both sets finds them not matching the manifest and decodes\n"
    "again. Exit 0 when every set is installed, 1 when one is not (that target\n"
    "keeps its old set), 2 for bad arguments. With --json the outcome of each set\n"
    "is one JSON document, also on failure.";

const char* swapName(platform::SwapKind kind) {
  switch (kind) {
    case platform::SwapKind::Exchanged:
      return "exchanged";
    case platform::SwapKind::Replaced:
      return "replaced in two steps";
    // Leaves the switch for the return below, so the function has a result on every path. Without
    // a default label, compilers can warn when a new SwapKind is not handled here.
    case platform::SwapKind::Moved:
      break;
  }
  return "moved in";
}

// Publishes each of SRC's sets that is there, inspect then learn.
std::vector<PublishedFolder> publishEach(const PublishOptions& options) {
  const DataFolders folders =
      makeDataFolders(options.names.root, options.names.outer, options.names.inner);
  std::vector<PublishedFolder> published;
  // The order matters to firstFailure: when both sets fail, the Inspect error is the one given at
  // the top of the JSON document.
  for (const auto& [name, target] :
       {std::pair<std::string, std::string>{"Inspect", folders.inspectReferenceFolder},
        {"Learn", folders.learnReferenceFolder}}) {
    const std::string source = options.source + "/" + name;
    std::error_code code;
    // The error_code overload returns false instead of throwing when the path cannot be examined.
    // A skipped set leaves no entry, so a source with only a Learn folder gives a list of one and
    // can still succeed.
    if (!std::filesystem::is_directory(source, code)) continue;
    published.push_back({name, source, target, publishReferenceFolder(source, target)});
  }
  return published;
}

json publishResult(const std::string& source, const std::vector<PublishedFolder>& published) {
  json sets = json::array();
  for (const PublishedFolder& folder : published) {
    const PublishedSet& set = folder.set;
    // Null marks a field that does not apply: generation and swap are null for a failed set, error
    // is null for an installed one.
    sets.push_back({{"name", folder.name},
                    {"source", folder.source},
                    {"folder", folder.target},
                    {"published", set.ok},
                    {"generation", set.ok ? json(set.generation) : json(nullptr)},
                    {"swap", set.ok ? json(swapName(set.swap)) : json(nullptr)},
                    {"warning", set.warning.empty() ? json(nullptr) : json(set.warning)},
                    {"error", set.ok ? json(nullptr) : json(set.error)}});
  }
  return {{"source", source}, {"referenceSets", sets}};
}

// The first thing that kept a set from being installed; empty when every
// set of SRC was.
std::string firstFailure(const PublishOptions& options,
                         const std::vector<PublishedFolder>& published) {
  // Tested first because an empty list would pass the loop below and count as success.
  if (published.empty()) return "no Inspect or Learn folder in " + options.source;
  for (const PublishedFolder& folder : published) {
    if (!folder.set.ok) return folder.set.error;
  }
  return "";
}

// Errors and warnings go to standard error with or without --json, while the success line is
// dropped under --json so that standard output holds just the document.
void printOutcome(const PublishedFolder& folder, bool json) {
  const PublishedSet& set = folder.set;
  if (!set.ok) {
    std::cerr << "publish: " << visibleText(set.error) << '\n';
    return;
  }
  if (!set.warning.empty()) std::cerr << "publish: warning: " << visibleText(set.warning) << '\n';
  if (json) return;
  std::cout << "published " << visibleText(folder.source) << " as " << visibleText(folder.target)
            << ": generation " << set.generation << ", " << swapName(set.swap) << '\n';
}

int runPublish(const PublishOptions& options) {
  const std::vector<PublishedFolder> published = publishEach(options);
  for (const PublishedFolder& folder : published) printOutcome(folder, options.json);
  const std::string failure = firstFailure(options, published);
  // printOutcome has already printed the error of every failed set, so only the case with no set
  // to print is left.
  if (published.empty()) std::cerr << "publish: " << visibleText(failure) << '\n';
  if (options.json) {
    const json error = failure.empty() ? json(nullptr) : errorObject("publish", failure);
    std::cout << jsonText(toolDocument("publish", options.names, failure.empty(), error, {},
                                       publishResult(options.source, published)))
              << '\n';
  }
  return failure.empty() ? kExitOk : kExitDataSetFails;
}

}  // namespace

void addPublishCommand(CLI::App& app) {
  CLI::App* command = addCommand(
      app, "publish", "publish SRC ROOT OUTER INNER [--json]",
      "Installs reference sets so that a load sees the old or the new set, never a mix.", kDetails);
  auto options = std::make_shared<PublishOptions>();
  command
      ->add_option("SRC", options->source, "folder holding the Inspect and Learn sets to install")
      ->required();
  addDataSetArguments(command, &options->names);
  addFlag(command, "--json", &options->json, "print what was installed as one JSON document");
  setAction(command, [options] { return runPublish(*options); });
}

}  // namespace pcb::tool
