// A JSON value of any shape is released without one allocation, so no
// allocation failure can strike in a destructor or during unwinding.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <nlohmann/json.hpp>
#include <string>

#include "loading/JsonRelease.h"

namespace {

// Counts the allocations this thread makes while counting is on.
thread_local bool counting = false;
thread_local long allocations = 0;

}  // namespace

// The replacements pair malloc with free; the compiler cannot see that they
// replace the pair it warns about.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  if (counting) ++allocations;
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

#pragma GCC diagnostic pop

namespace pcb {
namespace {

using nlohmann::json;

long allocationsOfRelease(json* value) {
  allocations = 0;
  counting = true;
  releaseJson(value);
  counting = false;
  return allocations;
}

json nested(int depth) {
  json value = json::array({1});
  for (int i = 0; i < depth; ++i) {
    json outer = json::array({i, "x"});
    outer.push_back(std::move(value));
    outer.push_back(json::object({{"k", i}}));
    value = std::move(outer);
  }
  return value;
}

TEST(JsonReleaseTest, ReleasesEveryShapeWithoutAllocating) {
  json wide = json::array();
  for (int i = 0; i < 10000; ++i) wide.push_back(i % 3 == 0 ? json(i) : json::array({i, "s"}));
  json objects = json::object();
  for (int i = 0; i < 1000; ++i) objects[std::to_string(i)] = {{"a", {1, 2, {{"b", nullptr}}}}};
  struct {
    const char* shape;
    json value;
  } cases[] = {
      {"null", json()},
      {"number", json(3.5)},
      {"string", json(std::string(1000, 's'))},
      {"empty array", json::array()},
      {"wide array", wide},
      {"objects in objects", objects},
      {"nested 100000 deep", nested(100000)},
      {"parsed document", json::parse(R"({"a": [1, {"b": [[], {}, [2, [3]]]}], "c": "d"})")},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.shape);
    // Moved, not copied: the JSON library copies a nested value recursively.
    json value = std::move(c.value);
    EXPECT_EQ(allocationsOfRelease(&value), 0);
    EXPECT_TRUE(value.is_null());
  }
}

TEST(JsonReleaseTest, TheGuardReleasesOnEveryWayOut) {
  json value = nested(1000);
  try {
    const JsonRelease release(&value);
    throw std::runtime_error("parse error");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(value.is_null());
}

}  // namespace
}  // namespace pcb
