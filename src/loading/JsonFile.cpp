#include "loading/JsonFile.h"

#include <cstdint>
#include <istream>
#include <streambuf>
#include <utility>
#include <vector>

#include "common/LoadLimits.h"
#include "common/LogFile.h"
#include "loading/JsonRelease.h"
#include "platform/LegacyCodePage.h"
#include "platform/RegularFile.h"
#include "scribbet/Scribbet.h"

namespace pcb {

namespace {

constexpr const char* kTag = "loadJsonFile";

// The file's bytes as the stream the JSON library parses from, so the parse
// is the library's stream extraction on exactly the bytes that were read.
class ByteStreamBuffer : public std::streambuf {
 public:
  explicit ByteStreamBuffer(std::vector<std::uint8_t>& bytes) {
    char* begin = reinterpret_cast<char*>(bytes.data());
    setg(begin, begin, begin + bytes.size());
  }
};

// Reads the file under its path text or, when no file has that name, under
// its legacy form (platform/LegacyCodePage.h), as files named in the
// station's legacy code page are. `known` is what the caller knows of the
// path text's status; the legacy form's is never known.
platform::FileRead readFileBytes(const char* pathText, std::vector<std::uint8_t>* bytes,
                                 platform::PathStatusKnown known) {
  const std::uint64_t budget = loadLimits().maxJsonBytes;
  const platform::FileRead read = platform::readRegularFile(pathText, bytes, budget, known);
  if (read.fault != platform::ReadFault::Missing) return read;
  const platform::FileRead legacy =
      platform::readRegularFile(platform::legacyPathText(pathText), bytes, budget);
  return legacy.fault == platform::ReadFault::Missing ? read : legacy;
}

// Reads the file's bytes; when it cannot, logs as loadJsonFile says and
// returns false.
bool readJsonBytes(const char* pathText, std::vector<std::uint8_t>* bytes,
                   platform::PathStatusKnown known) {
  const platform::FileRead read = readFileBytes(pathText, bytes, known);
  if (read.ok()) return true;
  // A missing file is what the failure line has always meant.
  if (read.fault != platform::ReadFault::Missing) {
    // A refusal by size names the variable that sets the budget.
    const std::string budget = read.fault == platform::ReadFault::TooLarge
                                   ? std::string(" (") + kMaxJsonBytesVariable + ")"
                                   : std::string();
    Scribbet::put(kLogFile, kTag, std::string("error: ") + pathText + ": " + read.reason + budget);
  }
  Scribbet::put(kLogFile, kTag, std::string("load ") + pathText + " failed!");
  return false;
}

void parseJsonBytes(std::vector<std::uint8_t>& bytes, nlohmann::json* target) {
  // The previous value goes first, without the allocation its destruction
  // by the parse's assignment would make.
  releaseJson(target);
  ByteStreamBuffer buffer(bytes);
  std::istream stream(&buffer);
  stream >> *target;
}

}  // namespace

std::string toGb2312(const std::string& text) { return platform::utf8ToGb2312(text); }

bool loadJsonFile(const char* pathText, nlohmann::json* target) {
  std::vector<std::uint8_t> bytes;
  if (!readJsonBytes(pathText, &bytes, platform::PathStatusKnown::No)) return false;
  parseJsonBytes(bytes, target);
  return true;
}

bool readJsonValue(const char* pathText, void* target) {
  return loadJsonFile(pathText, static_cast<nlohmann::json*>(target));
}

bool readJsonValueUnlessSameBytes(const char* pathText, void* target) {
  const DigestedJson& held = *static_cast<DigestedJson*>(target);
  std::vector<std::uint8_t> bytes;
  // Run by the change check, which hands its reader only a path its query
  // has just found to be a regular file.
  if (!readJsonBytes(pathText, &bytes, platform::PathStatusKnown::Regular)) return false;
  FileDigest digest = digestOf(bytes.data(), bytes.size());
  if (digest == *held.source) return true;
  // A parse that throws may leave a part of a value: it holds no bytes' value.
  *held.source = FileDigest();
  parseJsonBytes(bytes, held.value);
  *held.source = std::move(digest);
  return true;
}

}  // namespace pcb
