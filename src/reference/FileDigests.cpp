#include "reference/FileDigests.h"

// Inlined: the hash is one function of a header, and a library of it would
// be one more dependency to build for every platform.
#define XXH_INLINE_ALL
#include <xxhash.h>

#include <cstdio>

namespace pcb {

namespace {

// The path texts name folders with '/', '\' or both ("a\\b//c.png").
std::string fileNameOf(const std::string& pathText) {
  const std::size_t slash = pathText.find_last_of("/\\");
  return slash == std::string::npos ? pathText : pathText.substr(slash + 1);
}

}  // namespace

FileDigest digestOf(const std::uint8_t* data, std::size_t size) {
  const XXH128_hash_t hash = XXH3_128bits(data, size);
  char text[33];
  std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(hash.high64),
                static_cast<unsigned long long>(hash.low64));
  return {size, text};
}

void FileDigests::add(const std::string& pathText, const std::vector<std::uint8_t>& bytes) {
  FileDigest digest = digestOf(bytes.data(), bytes.size());
  const std::lock_guard<std::mutex> hold(mutex_);
  digests_[fileNameOf(pathText)] = std::move(digest);
}

std::map<std::string, FileDigest> FileDigests::byName() const {
  const std::lock_guard<std::mutex> hold(mutex_);
  return digests_;
}

}  // namespace pcb
