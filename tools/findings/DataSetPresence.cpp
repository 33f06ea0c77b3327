/*
 * Explains in one line why a data set cannot be found, or returns an empty string when something
 * of it is there. absenceText asks about the root first and the four data folders next, and lists
 * the root's other data sets only when both leave the set absent.
 */
#include "findings/DataSetPresence.h"

#include <filesystem>
#include <system_error>

#include "api/DataFolders.h"
#include "findings/DataSetListing.h"

namespace pcb::tool {

namespace {

namespace fs = std::filesystem;

bool rootIsMissing(const std::string& root) {
  std::error_code error;
  const fs::file_status status = fs::status(root, error);
  // Tested before the error code, because status() may set an error along with not_found. Other
  // errors fall through to false, while an existing path that is not a folder counts as missing.
  if (status.type() == fs::file_type::not_found) return true;
  return !error && !fs::is_directory(status);
}

bool anyFolderOf(const std::string& root, const std::string& outer, const std::string& inner) {
  const DataFolders folders = makeDataFolders(root, outer, inner);
  for (const std::string* folder : {&folders.inspectReferenceFolder, &folders.learnReferenceFolder,
                                    &folders.settingsFolder, &folders.learnResultFolder}) {
    std::error_code error;
    // Any answer but "no such folder" lets the load judge the set.
    if (fs::status(*folder, error).type() != fs::file_type::not_found) return true;
  }
  return false;
}

std::string dataSetsThere(const std::string& root) {
  std::string names;
  for (const ListedDataSet& set : listDataSets(root).dataSets) {
    names += (names.empty() ? "" : ", ") + set.outer + "/" + set.inner;
  }
  return names.empty() ? "none" : names;
}

}  // namespace

std::string rootAbsenceText(const std::string& root) {
  return rootIsMissing(root) ? "no folder " + root : std::string();
}

std::string absenceText(const std::string& root, const std::string& outer,
                        const std::string& inner) {
  // The root goes first: without it the four folders would be absent too, and the message would
  // blame the data set names instead.
  const std::string rootAbsence = rootAbsenceText(root);
  if (!rootAbsence.empty()) return rootAbsence;
  if (anyFolderOf(root, outer, inner)) return std::string();
  return "no data set " + outer + "/" + inner + " under " + root +
         "; data sets there: " + dataSetsThere(root);
}

}  // namespace pcb::tool
