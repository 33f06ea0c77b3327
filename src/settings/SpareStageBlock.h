#pragma once

#include <cstdint>
#include <vector>

// The block that follows the load stamp of every learn-stage result, twice.
// No reader fills it; clients see these defaults.
struct SpareStageBlock {
  std::uint64_t word = 0;
  std::vector<std::int32_t> values;
  std::int32_t number = 1;
};
