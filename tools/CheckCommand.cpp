/*
 * Reports whether the files each purpose reads are there and whether the library accepts the two
 * reference versions. runCheckCommand() reads the arguments, derives the data folders and lets
 * checkPurpose() print each purpose while collecting the missing files that are needed;
 * checkVersion() then adds the refused versions. The listing goes to standard output and the
 * failures to standard error. Exit code 2 means a wrong command line, 1 a failed check and 0 that
 * nothing needed is missing or refused.
 */
#include "CheckCommand.h"

#include <iostream>
#include <set>

#include "CommandLine.h"
#include "DataSetSummary.h"
#include "Purposes.h"
#include "common/PathText.h"
#include "platform/FileStatus.h"

namespace pcb::tool {

namespace {

const char* const kUsage =
    "usage: pcb-offline-data check ROOT OUTER INNER --ccd N [--settings-folder DIR]\n"
    "\n"
    "Lists, for every purpose, each file it reads as present or missing, and the\n"
    "format version of each reference folder with whether the library accepts it.\n"
    "Nothing is decoded. Exit code 1 when a file a purpose needs is missing or a\n"
    "reference version is refused; optional files are listed but never fail.\n";

// A name may carry subfolders, which are moved to the folder first: folder "ds" with name
// "a/b.png" becomes "ds/a" and "b.png". A directory of that name does not count as the file.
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
  // The slash is part of the comparison so that root "ds" does not match "ds2/x.png"; the extra
  // one in substr() drops it from the result.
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
    // A set, so a file that several purposes need is reported once at the end, though it is listed
    // under each of them.
    if (!found && !file.optional) missing->insert(shownPath(file, root));
  }
}

int checkVersion(const char* kind, const std::string& folder) {
  const ReferenceVersion version = referenceVersionOf(folder);
  std::cout << "  " << kind << "  version " << version.text << "  "
            << (version.accepted ? "accepted" : "REFUSED (the library reads V3.19.x)") << '\n';
  // One for a refused version, so that the caller can add the results up to a count.
  return version.accepted ? 0 : 1;
}

}  // namespace

int runCheckCommand(const std::vector<std::string>& args) {
  CommandLine line;
  std::string error;
  if (!line.parse(args, {"ccd", "settings-folder"}, {"help"}, &error)) {
    std::cerr << "check: " << error << "\n" << kUsage;
    return 2;
  }
  if (line.has("help")) {
    std::cout << kUsage;
    return 0;
  }
  int ccd = 0;
  // has() is asked first because integer() accepts an absent option and would give the fallback 0.
  // `error` is filled only by integer(), so an empty one means a wrong number of words or no
  // --ccd.
  if (line.positional().size() != 3 || !line.has("ccd") ||
      !line.integer("ccd", 0, -1000000, 1000000, &ccd, &error)) {
    std::cerr << "check: " << (error.empty() ? "give ROOT OUTER INNER --ccd N" : error) << "\n"
              << kUsage;
    return 2;
  }
  const std::vector<std::string>& names = line.positional();
  const DataFolders folders = makeDataFolders(names[0], names[1], names[2]);
  const std::string settingsFolder = line.value("settings-folder", folders.settingsFolder);
  std::set<std::string> missing;
  for (Purpose purpose : allPurposes()) {
    checkPurpose(purpose, folders, ccd, settingsFolder, names[0], &missing);
  }
  std::cout << "reference folders:\n";
  const int refused = checkVersion("Inspect", folders.inspectReferenceFolder) +
                      checkVersion("Learn  ", folders.learnReferenceFolder);
  if (missing.empty() && refused == 0) {
    std::cout << "every file a purpose needs is present\n";
    return 0;
  }
  for (const std::string& path : missing) std::cerr << "check: missing " << path << '\n';
  if (refused != 0) std::cerr << "check: " << refused << " reference version(s) refused\n";
  return 1;
}

}  // namespace pcb::tool
