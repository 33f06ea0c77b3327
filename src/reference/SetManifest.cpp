/*
 * Reads, builds and writes the JSON manifest that ties the files of a set to one generation.
 * Reading goes from the file's bytes to a parsed document to one digest per entry, and the first
 * fault makes the whole result damaged, with its cause. Building digests the files that are
 * present and hashes those digests into the generation. The written text has the fields that the
 * reading side demands.
 */
#include "reference/SetManifest.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "common/LoadLimits.h"
#include "common/PathText.h"
#include "platform/RegularFile.h"
#include "reference/ReferenceFiles.h"

namespace pcb {

namespace {

// 128 bits at four bits per hexadecimal digit: 128 / 4 = 32.
constexpr std::size_t kHashDigits = 32;

// Starts from a fresh result, so entries accepted before the fault are not passed on.
ManifestRead damaged(std::string reason) {
  ManifestRead read;
  read.state = ManifestState::Damaged;
  read.reason = std::move(reason);
  return read;
}

bool isSetFile(const std::string& name) {
  const auto& files = referencefiles::allFiles();
  return std::find(files.begin(), files.end(), name) != files.end();
}

// Uppercase digits are refused: the generation hashes this text as it stands, so "AB" and "ab"
// would give different generations for the same hash.
bool isHashText(const nlohmann::json& value) {
  if (!value.is_string()) return false;
  const std::string& text = value.get_ref<const std::string&>();
  return text.size() == kHashDigits && std::all_of(text.begin(), text.end(), [](char c) {
           return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
         });
}

// One entry of "files"; an empty text when it is sound, else the cause.
std::string readEntry(const std::string& name, const nlohmann::json& value, FileDigest* digest) {
  if (!isSetFile(name)) return "names " + name + ", no file of a reference set";
  if (!value.is_object()) return "entry of " + name + " is no object";
  const auto size = value.find("size");
  // The parser stores only non-negative integers as unsigned, so -1, 1.5 and "12" all count as no
  // size.
  if (size == value.end() || !size->is_number_unsigned()) {
    return "entry of " + name + " has no size";
  }
  const auto hash = value.find("xxh3_128");
  if (hash == value.end() || !isHashText(*hash)) {
    return "entry of " + name + " has no xxh3_128 hash of 32 lowercase hexadecimal digits";
  }
  *digest = {size->get<std::uint64_t>(), hash->get<std::string>()};
  return {};
}

ManifestRead readDocument(const nlohmann::json& document) {
  if (!document.is_object()) return damaged("not a JSON object");
  const auto generation = document.find("generation");
  // An empty text is refused because the loader reports an empty generation for an unsealed set.
  if (generation == document.end() || !generation->is_string() ||
      generation->get_ref<const std::string&>().empty()) {
    return damaged("has no generation text");
  }
  const auto files = document.find("files");
  if (files == document.end() || !files->is_object()) return damaged("has no files object");
  ManifestRead read;
  read.state = ManifestState::Read;
  read.manifest.generation = generation->get<std::string>();
  for (const auto& [name, value] : files->items()) {
    // The map entry is created before it is checked; on a fault `read` is dropped whole. An empty
    // "files" object passes and gives a manifest without files.
    const std::string cause = readEntry(name, value, &read.manifest.files[name]);
    if (!cause.empty()) return damaged(cause);
  }
  return read;
}

}  // namespace

ManifestRead readSetManifest(const std::string& pathText) {
  std::vector<std::uint8_t> bytes;
  const platform::FileRead file =
      platform::readRegularFile(pathText, &bytes, loadLimits().maxJsonBytes);
  // The default result is Absent, so a folder without a manifest is no failure.
  if (file.fault == platform::ReadFault::Missing) return {};
  if (!file.ok()) return damaged(file.reason);
  // With exceptions off, malformed or empty text comes back as a discarded value instead of a
  // throw.
  const nlohmann::json document = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (document.is_discarded()) return damaged("not JSON");
  return readDocument(document);
}

bool manifestOfFolder(const std::string& folder, SetManifest* manifest, std::string* error) {
  manifest->files.clear();
  for (const std::string& name : referencefiles::allFiles()) {
    const std::string pathText = filePathText(folder, name);
    std::vector<std::uint8_t> bytes;
    const platform::FileRead read = platform::readRegularFile(pathText, &bytes);
    // A file that is not there gets no entry. When a later file fails, `files` keeps the digests
    // taken so far and `generation` its old value.
    if (read.fault == platform::ReadFault::Missing) continue;
    if (!read.ok()) {
      *error = pathText + ": " + read.reason;
      return false;
    }
    manifest->files[name] = digestOf(bytes.data(), bytes.size());
  }
  manifest->generation = generationOf(manifest->files);
  return true;
}

std::string manifestDocument(const SetManifest& manifest) {
  // Starts as an object, not null, so that an empty set is written as {}, which readDocument
  // accepts. The ordered type keeps "generation" ahead of "files".
  nlohmann::ordered_json files = nlohmann::ordered_json::object();
  for (const auto& [name, digest] : manifest.files) {
    files[name] = {{"size", digest.size}, {"xxh3_128", digest.hash}};
  }
  const nlohmann::ordered_json document = {{"generation", manifest.generation}, {"files", files}};
  return document.dump(2) + "\n";
}

std::string generationOf(const std::map<std::string, FileDigest>& files) {
  std::string entries;
  for (const auto& [name, digest] : files) {
    // The line breaks keep fields apart: without them name "a1" with size 2 and name "a" with size
    // 12 would both begin "a12". The map's name order makes the result independent of insertion
    // order.
    entries += name + '\n' + std::to_string(digest.size) + '\n' + digest.hash + '\n';
  }
  return digestOf(reinterpret_cast<const std::uint8_t*>(entries.data()), entries.size()).hash;
}

}  // namespace pcb
