#pragma once

#include <cstdint>
#include <utility>

// One settings field: the value with a flag that says whether it holds one.
// A record default or a value read from a file sets `isSet`; no reader ever
// clears it, so clients test `isSet` before they use `value`.
template <class T>
struct Param {
  bool isSet = false;
  T value{};
};

// The severity level a rank name maps to ("critical" 1, "default" 0,
// "cosmetic" -1 by default); criterion maps are keyed by it.
using RankLevel = std::int32_t;

// A pair of 32-bit integers read from a two-element JSON array.
using Int32Pair = std::pair<std::int32_t, std::int32_t>;
