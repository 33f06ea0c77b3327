#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace pcb {

// What a file's bytes were: their count and their XXH3-128 hash as 32
// lowercase hexadecimal digits.
struct FileDigest {
  std::uint64_t size = 0;
  std::string hash;

  bool operator==(const FileDigest& other) const {
    return size == other.size && hash == other.hash;
  }
};

// The digest of a run of bytes.
FileDigest digestOf(const std::uint8_t* data, std::size_t size);

// The digests of the files one decode of a reference set read, by file name
// (the path text's last part). The decoding threads add to it at the same
// time, each while it holds the bytes it read anyway: a set checked against
// its manifest is never read twice.
class FileDigests {
 public:
  void add(const std::string& pathText, const std::vector<std::uint8_t>& bytes);
  std::map<std::string, FileDigest> byName() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, FileDigest> digests_;
};

}  // namespace pcb
