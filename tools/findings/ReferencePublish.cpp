#include "findings/ReferencePublish.h"

#include <filesystem>
#include <system_error>

#include "findings/ReferenceSeal.h"

namespace pcb::tool {

namespace {

namespace fs = std::filesystem;

PublishedSet failure(std::string error) {
  PublishedSet published;
  published.error = std::move(error);
  return published;
}

// The temporary folder beside the target: on its file system, so the swap
// is a rename, and hidden from a listing of the data set.
fs::path temporaryFolderOf(const fs::path& target) {
  return target.parent_path() / ("." + target.filename().string() + ".publishing");
}

// Copies the files of the source folder into `copy` and flushes each, then
// the folder itself: the swap must never install files still on their way
// to the disk.
bool copyFlushed(const fs::path& source, const fs::path& copy, std::string* error) {
  std::error_code code;
  fs::create_directories(copy, code);
  if (code) {
    *error = "cannot create " + copy.string() + ": " + code.message();
    return false;
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(source, code)) {
    if (!entry.is_regular_file(code)) continue;
    const fs::path to = copy / entry.path().filename();
    fs::copy_file(entry.path(), to, fs::copy_options::overwrite_existing, code);
    if (code) {
      *error = "cannot copy " + entry.path().string() + ": " + code.message();
      return false;
    }
    if (!platform::flushToDisk(to.string(), error)) return false;
  }
  if (code) {
    *error = "cannot read " + source.string() + ": " + code.message();
    return false;
  }
  return platform::flushToDisk(copy.string(), error);
}

}  // namespace

PublishedSet publishReferenceFolder(const std::string& source, const std::string& target) {
  std::error_code sourceCode;
  if (!fs::is_directory(source, sourceCode)) return failure(source + " is no folder");
  const fs::path targetPath(target);
  const fs::path temporary = temporaryFolderOf(targetPath);
  std::error_code code;
  fs::remove_all(temporary, code);  // what an interrupted publish left
  PublishedSet published;
  if (!copyFlushed(source, temporary, &published.error)) {
    fs::remove_all(temporary, code);
    return published;
  }
  published.generation = sealFolder(temporary.string(), &published.error);
  if (published.generation.empty()) {
    fs::remove_all(temporary, code);
    return failure(published.error);
  }
  const platform::FolderSwap swap = platform::swapFolders(target, temporary.string());
  if (!swap.ok) {
    fs::remove_all(temporary, code);
    return failure(swap.error);
  }
  published.ok = true;
  published.swap = swap.kind;
  // The rename itself on its way to the disk; the old set goes after it.
  if (!platform::flushToDisk(targetPath.parent_path().string(), &published.warning)) {
    published.warning += " (the set is installed)";
  }
  fs::remove_all(temporary, code);
  return published;
}

}  // namespace pcb::tool
