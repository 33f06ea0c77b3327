#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "loading/JsonRelease.h"
#include "reference/FileDigests.h"

// Parsing of the data set's JSON files and the two reader shapes handed to the
// change check (loading/ChangeCheckedLoading.h).
namespace pcb {

// `text` converted from UTF-8 to GB2312, invalid input skipped. Throws
// Boost.Locale's invalid_charset_error when the character set is missing
// (std::system_error on Windows: platform/LegacyCodePage.h).
std::string toGb2312(const std::string& text);

// Parses the file named by the path text into `target` and returns true.
// When no file has the path text's name, its legacy form is tried: the
// GB2312 form, or on Windows the text read as code page 936. When
// neither can be read (missing, not a regular file, larger than
// loadLimits().maxJsonBytes), logs the cause (unless it is missing) and then
// "load <path> failed!"
// under "loadJsonFile", leaves `target` untouched and returns false. The
// file is opened without blocking and read whole before the parse. Only the
// first JSON value of the file is read, after an optional UTF-8 byte-order
// mark. Throws the JSON library's parse_error on malformed input (`target`
// may then hold a part).
bool loadJsonFile(const char* pathText, nlohmann::json* target);

// FileReader keeping the parsed value: `target` is a nlohmann::json.
bool readJsonValue(const char* pathText, void* target);

// The target of readJsonValueUnlessSameBytes: a parsed value and the digest
// of the bytes it was parsed from (an empty hash when it holds none).
struct DigestedJson {
  nlohmann::json* value;
  FileDigest* source;
};

// As readJsonValue, except that the value is kept, not parsed again, when
// the bytes read are those it was parsed from: the file is read whole either
// way, and fails and logs as loadJsonFile does. `target` is a DigestedJson.
// REQUIRES: run by the change check (loading/ChangeCheckedLoading.h), whose
// status query before the read stands for the read's own.
bool readJsonValueUnlessSameBytes(const char* pathText, void* target);

// FileReader of a record: parses the file into a local value, then returns
// `readRecord(value, record)`. False when the file cannot be opened. Parse
// errors and the exceptions of `readRecord` propagate to the change check.
template <class Record, bool (*readRecord)(const nlohmann::json&, Record*)>
bool readJsonRecord(const char* pathText, void* target) {
  nlohmann::json document;
  // Destroyed while an exception unwinds, a large document must not need an
  // allocation to go.
  const JsonRelease release(&document);
  if (!loadJsonFile(pathText, &document)) {
    return false;
  }
  return readRecord(document, static_cast<Record*>(target));
}

}  // namespace pcb
