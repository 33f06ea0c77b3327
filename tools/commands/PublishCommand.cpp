#include <filesystem>
#include <iostream>
#include <memory>

#include "api/DataFolders.h"
#include "cli/CommandLine.h"
#include "commands/Commands.h"
#include "findings/ReferencePublish.h"
#include "findings/VisibleText.h"

namespace pcb::tool {

namespace {

struct PublishOptions {
  std::string source;
  DataSetNames names;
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
    "keeps its old set), 2 for bad arguments.";

const char* swapName(platform::SwapKind kind) {
  switch (kind) {
    case platform::SwapKind::Exchanged:
      return "exchanged";
    case platform::SwapKind::Replaced:
      return "replaced in two steps";
    case platform::SwapKind::Moved:
      break;
  }
  return "moved in";
}

int runPublish(const PublishOptions& options) {
  const DataSetNames& names = options.names;
  const DataFolders folders = makeDataFolders(names.root, names.outer, names.inner);
  int published = 0;
  int exitCode = kExitOk;
  for (const auto& [name, target] :
       {std::pair<std::string, std::string>{"Inspect", folders.inspectReferenceFolder},
        {"Learn", folders.learnReferenceFolder}}) {
    const std::string source = options.source + "/" + name;
    std::error_code code;
    if (!std::filesystem::is_directory(source, code)) continue;
    ++published;
    const PublishedSet set = publishReferenceFolder(source, target);
    if (!set.ok) {
      std::cerr << "publish: " << visibleText(set.error) << '\n';
      exitCode = kExitDataSetFails;
      continue;
    }
    if (!set.warning.empty()) std::cerr << "publish: warning: " << visibleText(set.warning) << '\n';
    std::cout << "published " << visibleText(source) << " as " << visibleText(target)
              << ": generation " << set.generation << ", " << swapName(set.swap) << '\n';
  }
  if (published == 0) {
    std::cerr << "publish: no Inspect or Learn folder in " << visibleText(options.source) << '\n';
    return kExitDataSetFails;
  }
  return exitCode;
}

}  // namespace

void addPublishCommand(CLI::App& app) {
  CLI::App* command = addCommand(
      app, "publish", "publish SRC ROOT OUTER INNER",
      "Installs reference sets so that a load sees the old or the new set, never a mix.", kDetails);
  auto options = std::make_shared<PublishOptions>();
  command
      ->add_option("SRC", options->source, "folder holding the Inspect and Learn sets to install")
      ->required();
  addDataSetArguments(command, &options->names);
  setAction(command, [options] { return runPublish(*options); });
}

}  // namespace pcb::tool
