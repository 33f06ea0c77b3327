#include "findings/JsonKeyProbe.h"

#include <array>
#include <utility>
#include <vector>

#include "findings/StringEnds.h"
#include "loading/JsonRelease.h"
#include "settings/RefusalWatch.h"

namespace pcb::tool {

namespace {

using json = nlohmann::json;

// One value of every kind a reader converts to.
const std::array<json, 6>& probeValues() {
  static const std::array<json, 6> values{
      json(1), json(""), json(false), json::array({1, 1}), json::object(), json(nullptr)};
  return values;
}

// A copy recurses once per level: a document nested a hundred thousand
// deep would exhaust the call stack.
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

// The value `read` stopped at when it refuses `document`, or null.
const json* refusedValue(const json& document, const DocumentReader& read) {
  const RefusalWatch watch;
  if (accepts(document, read)) return nullptr;
  return watch.refused();
}

// One container on the way down: its member being walked is the one before
// `next`.
struct Frame {
  const json* container;
  json::const_iterator next;
};

std::string tokenOf(const Frame& frame) {
  const json::const_iterator member = std::prev(frame.next);
  if (frame.container->is_object()) return member.key();
  return std::to_string(member - frame.container->cbegin());
}

// The pointer of the value at `target` inside `document`, found in one walk
// on a stack of its own; nothing when no value of the document is there.
std::optional<json::json_pointer> pointerOf(const json& document, const json* target) {
  if (target == &document) return json::json_pointer();
  std::vector<Frame> frames;
  if (document.is_structured()) frames.push_back({&document, document.cbegin()});
  while (!frames.empty()) {
    Frame& frame = frames.back();
    if (frame.next == frame.container->cend()) {
      frames.pop_back();
      continue;
    }
    const json& value = *frame.next;
    ++frame.next;
    if (&value == target) {
      json::json_pointer pointer;
      for (const Frame& along : frames) pointer /= tokenOf(along);
      return pointer;
    }
    if (value.is_structured()) frames.push_back({&value, value.cbegin()});
  }
  return std::nullopt;
}

// Whether `read` accepts the document with the value at `pointer` swapped for
// a probe of another type; the value is put back either way.
bool acceptedWithProbe(json* document, const json::json_pointer& pointer,
                       const DocumentReader& read) {
  json& slot = document->at(pointer);
  json original = std::move(slot);
  bool accepted = false;
  for (const json& probe : probeValues()) {
    if (probe.type() == original.type()) continue;
    slot = probe;
    accepted = accepts(*document, read);
    if (accepted) break;
  }
  slot = std::move(original);
  return accepted;
}

}  // namespace

std::string withoutLibraryPrefix(const std::string& message) {
  if (!startsWith(message, "[json.exception.")) return message;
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

std::optional<std::string> refusedKeyPath(json* document, const DocumentReader& read) {
  if (!shallowEnough(*document)) return std::nullopt;
  const json* value = refusedValue(*document, read);
  if (value == nullptr) return std::nullopt;
  const std::optional<json::json_pointer> refused = pointerOf(*document, value);
  if (!refused) return std::nullopt;
  // The refused value first, then each section around it: the deepest value
  // that explains the refusal is named, not the section whose removal would
  // explain it too.
  for (json::json_pointer pointer = *refused; !pointer.empty();
       pointer = pointer.parent_pointer()) {
    if (acceptedWithProbe(document, pointer, read)) return pointer.to_string();
  }
  return std::nullopt;
}

std::optional<std::string> refusedKeyPath(const json& document, const DocumentReader& read) {
  if (!shallowEnough(document)) return std::nullopt;
  json copy = document;
  const JsonRelease release(&copy);
  return refusedKeyPath(&copy, read);
}

}  // namespace pcb::tool
