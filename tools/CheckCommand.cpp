#include "CheckCommand.h"

#include <iostream>
#include <memory>
#include <set>

#include "CommandLine.h"
#include "DataSetSummary.h"
#include "Purposes.h"
#include "common/PathText.h"
#include "platform/FileStatus.h"

namespace pcb::tool {

namespace {

struct CheckOptions {
  DataSetNames names;
  int ccd = 0;
  std::string settingsFolder;
};

const char* const kDetails =
    "Lists, for every purpose, each file it reads as present or missing, and the\n"
    "format version of each reference folder with whether the library accepts it.\n"
    "Exit code 1 when a file a purpose needs is missing or a reference version is\n"
    "refused; optional files are listed but never fail.";

bool present(const PurposeFile& file) {
  std::string folder = file.folder;
  std::string name = file.name;
  if (const std::size_t slash = name.rfind('/'); slash != std::string::npos) {
    folder += "/" + name.substr(0, slash);
    name = name.substr(slash + 1);
  }
  platform::FileStatus status;
  return platform::queryFileStatus(filePathText(folder, name).c_str(), &status) &&
         !status.isDirectory;
}

// The file's path below the root when it lies there, else in full.
std::string shownPath(const PurposeFile& file, const std::string& root) {
  const std::string path = file.folder + "/" + file.name;
  if (path.rfind(root + "/", 0) == 0) return path.substr(root.size() + 1);
  return path;
}

void checkPurpose(Purpose purpose, const DataFolders& folders, int ccd,
                  const std::string& settingsFolder, const std::string& root,
                  std::set<std::string>* missing) {
  std::cout << purposeName(purpose) << ":\n";
  for (const PurposeFile& file : purposeFiles(purpose, folders, ccd, settingsFolder)) {
    const bool found = present(file);
    const char* state = found ? "present " : file.optional ? "absent  " : "MISSING ";
    std::cout << "  " << state << "  " << shownPath(file, root)
              << (file.optional ? "  (optional)" : "") << '\n';
    if (!found && !file.optional) missing->insert(shownPath(file, root));
  }
}

int checkVersion(const char* kind, const std::string& folder) {
  const ReferenceVersion version = referenceVersionOf(folder);
  std::cout << "  " << kind << "  version " << version.text << "  "
            << (version.accepted ? "accepted" : "REFUSED (the library reads V3.19.x)") << '\n';
  return version.accepted ? 0 : 1;
}

int runCheck(const CheckOptions& options) {
  const DataFolders folders =
      makeDataFolders(options.names.root, options.names.outer, options.names.inner);
  const std::string settingsFolder =
      options.settingsFolder.empty() ? folders.settingsFolder : options.settingsFolder;
  std::set<std::string> missing;
  for (Purpose purpose : allPurposes()) {
    checkPurpose(purpose, folders, options.ccd, settingsFolder, options.names.root, &missing);
  }
  std::cout << "reference folders:\n";
  const int refused = checkVersion("Inspect", folders.inspectReferenceFolder) +
                      checkVersion("Learn  ", folders.learnReferenceFolder);
  if (missing.empty() && refused == 0) {
    std::cout << "every file a purpose needs is present\n";
    return kExitOk;
  }
  for (const std::string& path : missing) std::cerr << "check: missing " << path << '\n';
  if (refused != 0) std::cerr << "check: " << refused << " reference version(s) refused\n";
  return kExitDataSetFails;
}

}  // namespace

void addCheckCommand(CLI::App& app) {
  CLI::App* command =
      addCommand(app, "check", "check ROOT OUTER INNER --ccd N [--settings-folder DIR]",
                 "Lists the files every purpose reads and the reference versions.", kDetails);
  auto options = std::make_shared<CheckOptions>();
  addDataSetArguments(command, &options->names);
  addCcdOption(command, &options->ccd)->required();
  command
      ->add_option("--settings-folder", options->settingsFolder,
                   "folder of the temporary online settings")
      ->type_name("DIR");
  setAction(command, [options] { return runCheck(*options); });
}

}  // namespace pcb::tool
