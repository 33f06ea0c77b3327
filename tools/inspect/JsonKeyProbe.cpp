#include "inspect/JsonKeyProbe.h"

#include <array>
#include <utility>
#include <vector>

namespace pcb::tool {

namespace {

using json = nlohmann::json;

// One value of every kind a reader converts to.
const std::array<json, 6>& probeValues() {
  static const std::array<json, 6> values{
      json(1), json(""), json(false), json::array({1, 1}), json::object(), json(nullptr)};
  return values;
}

// The pointer of every value below the root in document order, each
// container after what it holds: the deepest value that explains a refusal
// is found before the section around it, whose removal would explain it too.
void collectPointers(const json& value, const json::json_pointer& at,
                     std::vector<json::json_pointer>* pointers) {
  if (value.is_object()) {
    for (const auto& member : value.items()) {
      const json::json_pointer child = at / member.key();
      collectPointers(member.value(), child, pointers);
      pointers->push_back(child);
    }
  } else if (value.is_array()) {
    for (std::size_t i = 0; i < value.size(); ++i) {
      const json::json_pointer child = at / i;
      collectPointers(value[i], child, pointers);
      pointers->push_back(child);
    }
  }
}

// Probing walks the document recursively and copies it, and a copy recurses
// once per level too: a document nested a hundred thousand deep would
// exhaust the call stack.
constexpr std::size_t kMaxProbedDepth = 64;

// Whether the document nests no deeper than kMaxProbedDepth, found on a
// stack of its own.
bool shallowEnough(const json& document) {
  std::vector<std::pair<const json*, std::size_t>> pending{{&document, 0}};
  while (!pending.empty()) {
    const auto [value, depth] = pending.back();
    pending.pop_back();
    if (!value->is_structured()) continue;
    if (depth == kMaxProbedDepth) return false;
    for (const json& member : *value) pending.emplace_back(&member, depth + 1);
  }
  return true;
}

bool accepts(const json& document, const DocumentReader& read) {
  try {
    return read(document);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

std::string withoutLibraryPrefix(const std::string& message) {
  if (message.rfind("[json.exception.", 0) != 0) return message;
  const std::size_t end = message.find("] ");
  return end == std::string::npos ? message : message.substr(end + 2);
}

std::string readerRefusal(const json& document, const DocumentReader& read) {
  try {
    return read(document) ? std::string() : std::string("the reader refuses the document");
  } catch (const std::exception& error) {
    return withoutLibraryPrefix(error.what());
  }
}

std::optional<std::string> refusedKeyPath(const json& document, const DocumentReader& read) {
  if (!shallowEnough(document)) return std::nullopt;
  std::vector<json::json_pointer> pointers;
  collectPointers(document, json::json_pointer(), &pointers);
  // One copy, each value swapped for the probes and put back: a copy per
  // probe made a refused document of 20000 values take over a minute.
  json changed = document;
  for (const json::json_pointer& pointer : pointers) {
    json& slot = changed[pointer];
    json original = std::move(slot);
    for (const json& probe : probeValues()) {
      if (probe.type() == original.type()) continue;
      slot = probe;
      if (accepts(changed, read)) return pointer.to_string();
    }
    slot = std::move(original);
  }
  return std::nullopt;
}

}  // namespace pcb::tool
