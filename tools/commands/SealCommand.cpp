#include <iostream>
#include <memory>

#include "cli/CommandLine.h"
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
    "is sealed, 1 when there is none or one cannot be sealed, 2 for bad arguments.";

int runSeal(const DataSetNames& names) {
  const std::vector<std::string> folders = referenceFoldersOf(names.root, names.outer, names.inner);
  if (folders.empty()) {
    std::cerr << "seal: no reference folder in " << visibleText(names.root) << "/Reference/"
              << visibleText(names.outer) << "/" << visibleText(names.inner) << '\n';
    return kExitDataSetFails;
  }
  int exitCode = kExitOk;
  for (const std::string& folder : folders) {
    std::string error;
    const std::string generation = sealFolder(folder, &error);
    if (generation.empty()) {
      std::cerr << "seal: " << visibleText(error) << '\n';
      exitCode = kExitDataSetFails;
      continue;
    }
    std::cout << "sealed " << visibleText(folder) << ": generation " << generation << '\n';
  }
  return exitCode;
}

}  // namespace

void addSealCommand(CLI::App& app) {
  CLI::App* command = addCommand(
      app, "seal", "seal ROOT OUTER INNER",
      "Writes the manifest of every reference set, so a load sees a replacement.", kDetails);
  auto names = std::make_shared<DataSetNames>();
  addDataSetArguments(command, names.get());
  setAction(command, [names] { return runSeal(*names); });
}

}  // namespace pcb::tool
