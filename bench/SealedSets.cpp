/*
 * Builds a second copy of a set that differs by an added manifest. sealedTwin derives the twin's
 * paths, returns early if its marker exists, and otherwise clears the root, links the files,
 * computes the manifest from the linked Inspect folder and writes it.
 */
#include "SealedSets.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "reference/ReferenceFiles.h"
#include "reference/SetManifest.h"

namespace pcbbench {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSealedMarker = "sealed.complete";

// Hard links where the file system has them: the twin costs no space and
// its files are the set's own bytes.
void linkTree(const fs::path& from, const fs::path& to) {
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from)) {
    const fs::path target = to / fs::relative(entry.path(), from);
    // The iterator yields a folder before its contents, so the parent of each linked file already
    // exists.
    if (entry.is_directory()) {
      fs::create_directories(target);
      continue;
    }
    std::error_code error;
    // A linked file shares its content with the set's, so writing into it through the twin would
    // change both.
    fs::create_hard_link(entry.path(), target, error);
    if (error) fs::copy_file(entry.path(), target);
  }
}

}  // namespace

SampleSet sealedTwin(const SampleSet& set) {
  SampleSet twin = set;
  twin.root = set.root + "-sealed";
  twin.inspectFolder = twin.root + "/Reference/" + twin.outer + "/" + twin.inner + "/Inspect";
  const fs::path marker = fs::path(twin.root) / kSealedMarker;
  if (fs::exists(marker)) return twin;
  fs::remove_all(twin.root);
  linkTree(set.root, twin.root);
  pcb::SetManifest manifest;
  std::string error;
  if (!pcb::manifestOfFolder(twin.inspectFolder, &manifest, &error))
    throw std::runtime_error(error);
  std::ofstream(fs::path(twin.inspectFolder) / pcb::referencefiles::kManifestFile)
      << pcb::manifestDocument(manifest);
  // Comes after the manifest, so a failure before this point makes the next call rebuild the twin.
  std::ofstream(marker) << "sealed\n";
  return twin;
}

}  // namespace pcbbench
