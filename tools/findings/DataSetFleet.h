#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "findings/ToolChild.h"

namespace pcb::tool {

// The runs of the tool that judge a fleet of data sets, one child process
// each, in parallel.

// The cores of the machine, at least 1: as many children as run at once by
// default.
unsigned coreCount();

// Runs the tool once per entry of `argumentLists` (see runToolChild), at most
// `jobs` at a time, and returns their runs in the order of the lists.
// `finished`, when given, hears the count of ended runs after each, one call
// at a time.
std::vector<ChildRun> runToolChildren(
    const std::vector<std::vector<std::string>>& argumentLists, unsigned jobs,
    const std::function<void(std::size_t finished, std::size_t total)>& finished = {});

}  // namespace pcb::tool
