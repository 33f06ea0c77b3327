#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace pcb::tool {

// A reader of a whole JSON document as the library reads it: true when it
// accepts the document. It may throw the JSON library's errors.
using DocumentReader = std::function<bool(const nlohmann::json& document)>;

// The DocumentReader of one of the library's record readers: each document
// is read into a fresh record.
template <class Record, bool (*readRecord)(const nlohmann::json&, Record*)>
DocumentReader recordReader() {
  return [](const nlohmann::json& document) {
    Record record;
    return readRecord(document, &record);
  };
}

// The JSON pointer ("/GlobalSettings/winBorder") of the value that makes
// `read` refuse `document`: of the value the library's readers stopped at
// (see settings/RefusalWatch.h) and the values enclosing it, the deepest
// whose replacement by a value of some other type (a number, a text, a
// switch, a pair, an object, null) lets `read` accept the document. Nothing
// when none does, e.g. when a required key is missing or two values are
// wrong, or when the root itself is refused. `read` runs at most a few times
// per level of the refused value, never once per value of the document. A
// document nested more than 64 levels deep, far beyond any the readers read,
// is not probed: nothing. The document is changed while it is probed and is
// as it was on return.
std::optional<std::string> refusedKeyPath(nlohmann::json* document, const DocumentReader& read);

// The same, probed on a copy of `document`.
std::optional<std::string> refusedKeyPath(const nlohmann::json& document,
                                          const DocumentReader& read);

// A JSON library message without its "[json.exception.type_error.302] "
// prefix.
std::string withoutLibraryPrefix(const std::string& message);

// The outcome of running `read` on `document`: empty when it accepts it,
// else the reason ("the reader refuses the document" when it only answers
// false), with the JSON library's "[json.exception....] " prefix
// removed.
std::string readerRefusal(const nlohmann::json& document, const DocumentReader& read);

}  // namespace pcb::tool
