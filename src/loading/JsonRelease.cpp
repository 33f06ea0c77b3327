#include "loading/JsonRelease.h"

#include <cstddef>
#include <iterator>
#include <utility>

namespace pcb {

namespace {

using Json = nlohmann::json;

std::size_t childCount(const Json& value) {
  return value.is_array() || value.is_object() ? value.size() : 0;
}

// The child `fromBack` places before the last one (0: the last one).
Json& childFromBack(Json& container, std::size_t fromBack) {
  if (container.is_array()) {
    auto& array = container.get_ref<Json::array_t&>();
    return array[array.size() - 1 - fromBack];
  }
  auto& object = container.get_ref<Json::object_t&>();
  return std::prev(object.end(), static_cast<std::ptrdiff_t>(fromBack) + 1)->second;
}

void dropLastChild(Json& container) {
  if (container.is_array()) {
    container.get_ref<Json::array_t&>().pop_back();
  } else {
    auto& object = container.get_ref<Json::object_t&>();
    object.erase(std::prev(object.end()));
  }
}

}  // namespace

// Depth-first, with the way back kept in the tree itself: on the way down
// into a child, the child's last child moves into the slot the child leaves
// in its parent, and the parent moves into the child's last slot. `depth`
// counts how many parents are held that way; at depth > 0 the last child of
// the current value is its parent. Every step only moves values between
// existing slots or drops a value without children, so nothing is allocated.
void releaseJson(Json* value) noexcept {
  Json current(std::move(*value));
  std::size_t depth = 0;
  for (;;) {
    const std::size_t held = depth > 0 ? 1 : 0;
    const std::size_t count = childCount(current);
    if (count == held) {
      if (depth == 0) return;  // a value without children goes without allocating
      Json parent(std::move(childFromBack(current, 0)));
      dropLastChild(current);
      current = std::move(parent);
      --depth;
      continue;
    }
    Json& next = childFromBack(current, held);
    if (childCount(next) == 0) {
      // Keep the parent last, then drop the childless value.
      if (held == 1) std::swap(next, childFromBack(current, 0));
      dropLastChild(current);
      continue;
    }
    Json child(std::move(next));
    next = std::move(childFromBack(child, 0));
    childFromBack(child, 0) = std::move(current);
    current = std::move(child);
    ++depth;
  }
}

}  // namespace pcb
