/*
 * Publishes each file version by renaming a second hard link over the public name, with its value
 * filed under the inode both names share.
 */
#include "support/VersionedFiles.h"

#include <filesystem>

#include "support/SystemFiles.h"

namespace pcbtest {

void VersionedFiles::replace(const std::string& name, int version, int value,
                             const std::function<void(const std::string& path)>& write) {
  const std::string kept = folder_ + "/kept-" + std::to_string(version) + "-" + name;
  write(kept);
  const std::string next = folder_ + "/next-" + name;
  std::filesystem::create_hard_link(kept, next);
  {
    // Recorded before the rename, so a reader that meets the new version already finds its value.
    std::lock_guard<std::mutex> guard(mutex_);
    valueOfInode_[fileIdentityOf(kept)] = value;
  }
  std::filesystem::rename(next, folder_ + "/" + name);
}

int VersionedFiles::valueOf(const std::string& inode) {
  std::lock_guard<std::mutex> guard(mutex_);
  const auto found = valueOfInode_.find(inode);
  return found == valueOfInode_.end() ? -1 : found->second;
}

}  // namespace pcbtest
