/*
 * Registers the seal command, which writes a manifest into each reference folder of a data set.
 * runSeal asks for the folders, seals them one after the other and derives everything else from
 * the resulting list: the messages, the JSON document and the exit code. A folder that reports
 * failure does not stop those after it, and the folders sealed before it stay sealed.
 */
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/ToolDocument.h"
#include "commands/Commands.h"
#include "findings/ReferenceSeal.h"
#include "findings/VisibleText.h"

namespace pcb::tool {

namespace {

const char* const kDetails =
    "Writes reference_manifest.json into each reference folder of the data set\n"
    "(inspect and learn, those that are there): the set's generation and the size\n"
    "and XXH3-128 hash of each of its files as they are now. The manifest is\n"
    "written to a temporary file, flushed and renamed into place, last. A load of\n"
    "a sealed set checks every file it reads against it, so a set being replaced\n"
    "file by file never loads as a mix of two. Exit 0 when every reference folder\n"
    "is sealed, 1 when there is none or one cannot be sealed, 2 for bad arguments.\n"
    "With --json the outcome of each folder is one JSON document, also on failure.";

using json = nlohmann::ordered_json;

struct SealOptions {
  DataSetNames names;
  bool json = false;
};

// What seal made of one reference folder: its generation, or why not.
struct SealedFolder {
  std::string folder;
  // Empty means that sealing failed. Success is judged by this field throughout, never by error.
  std::string generation;
  std::string error;
};

std::vector<SealedFolder> sealEach(const std::vector<std::string>& folders) {
  std::vector<SealedFolder> sealed;
  for (const std::string& folder : folders) {
    // Both texts start empty; sealFolder returns the generation and gets a pointer through which
    // to give its reason for a failure.
    SealedFolder outcome{folder, "", ""};
    outcome.generation = sealFolder(folder, &outcome.error);
    sealed.push_back(outcome);
  }
  return sealed;
}

json sealResult(const std::vector<SealedFolder>& sealed) {
  json sets = json::array();
  for (const SealedFolder& set : sealed) {
    const bool ok = !set.generation.empty();
    // Exactly one of generation and error is non-null, so a reader of the document can test
    // either.
    sets.push_back({{"folder", set.folder},
                    {"sealed", ok},
                    {"generation", ok ? json(set.generation) : json(nullptr)},
                    {"error", ok ? json(nullptr) : json(set.error)}});
  }
  return {{"referenceSets", sets}};
}

// The first thing that kept the data set from being sealed; empty when
// every folder was.
std::string firstFailure(const std::vector<SealedFolder>& sealed) {
  for (const SealedFolder& set : sealed) {
    if (set.generation.empty()) return set.error;
  }
  return "";
}

int runSeal(const SealOptions& options) {
  const DataSetNames& names = options.names;
  const std::vector<std::string> folders = referenceFoldersOf(names.root, names.outer, names.inner);
  const std::vector<SealedFolder> sealed = sealEach(folders);
  // Having no folder is a failure of its own: firstFailure finds nothing wrong in an empty list
  // and would return an empty string, which counts as success here.
  const std::string failure = folders.empty() ? "no reference folder in " + names.root +
                                                    "/Reference/" + names.outer + "/" + names.inner
                                              : firstFailure(sealed);
  // Every failure is printed, while the top-level error of the JSON document carries only the
  // first. Successes are left out under --json, to keep standard output to the one document.
  for (const SealedFolder& set : sealed) {
    if (set.generation.empty()) {
      std::cerr << "seal: " << visibleText(set.error) << '\n';
    } else if (!options.json) {
      std::cout << "sealed " << visibleText(set.folder) << ": generation " << set.generation
                << '\n';
    }
  }
  // With no folders the loop above printed nothing, so the reason is given here.
  if (folders.empty()) std::cerr << "seal: " << visibleText(failure) << '\n';
  if (options.json) {
    const json error = failure.empty() ? json(nullptr) : errorObject("seal", failure);
    std::cout << jsonText(
                     toolDocument("seal", names, failure.empty(), error, {}, sealResult(sealed)))
              << '\n';
  }
  return failure.empty() ? kExitOk : kExitDataSetFails;
}

}  // namespace

void addSealCommand(CLI::App& app) {
  CLI::App* command = addCommand(
      app, "seal", "seal ROOT OUTER INNER [--json]",
      "Writes the manifest of every reference set, so a load sees a replacement.", kDetails);
  // Held by the action through a shared_ptr, because CLI11 fills the fields only after this
  // function has returned.
  auto options = std::make_shared<SealOptions>();
  addDataSetArguments(command, &options->names);
  addFlag(command, "--json", &options->json, "print what was sealed as one JSON document");
  setAction(command, [options] { return runSeal(*options); });
}

}  // namespace pcb::tool
