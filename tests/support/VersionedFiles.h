#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace pcbtest {

// Replaces files of one folder by rename, again and again, and remembers
// the value each version (by inode) stands for, so that a reader can tell
// which version a change key names. Every version keeps a second name, so no
// inode is freed and given to a later version. Thread-safe.
class VersionedFiles {
 public:
  explicit VersionedFiles(std::string folder) : folder_(std::move(folder)) {}

  // Writes version `version` of the file `name` through `write` (given the
  // path to write), remembers `value` for it and renames it over `name`.
  void replace(const std::string& name, int version, int value,
               const std::function<void(const std::string& path)>& write);

  // The value of the version with this inode; -1 when unknown.
  int valueOf(const std::string& inode);

 private:
  const std::string folder_;
  std::mutex mutex_;
  std::map<std::string, int> valueOfInode_;
};

}  // namespace pcbtest
