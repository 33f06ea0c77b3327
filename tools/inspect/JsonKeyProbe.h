#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace pcb::tool {

// A reader of a whole JSON document as the library reads it: true when it
// accepts the document. It may throw the JSON library's errors.
using DocumentReader = std::function<bool(const nlohmann::json& document)>;

// The JSON pointer ("/GlobalSettings/winBorder") of the one value that makes
// `read` refuse `document`: the value whose replacement by a value of some
// other type (a number, a text, a switch, a pair, an object, null) lets
// `read` accept the document, the deepest such value first. Nothing when no single value does, e.g.
// when a required key is missing or two values are wrong. The readers themselves do not tell where
// they stopped, so the document is probed with them. A document nested more
// than 64 levels deep, far beyond any the readers read, is not probed: nothing.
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
