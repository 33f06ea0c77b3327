#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace pcb::tool {

// The tool's own one-line words for what the parser refused, where CLI11's
// texts ("--ccd: At Most 1 required but received 2") read as its internals.
// A text none of these forms match stays as CLI11 wrote it.
std::string ownWords(const CLI::ParseError& error);

// The name of `names` nearest to `word` by edit distance, when near enough
// to be a slip of the keyboard ("chek" -> "check"); empty otherwise.
std::string nearestName(const std::string& word, const std::vector<std::string>& names);

// "-1000000 to 1000000": a whole number within the bounds, refused as
// "--ccd needs a whole number from -1000000 to 1000000, not "x"".
CLI::Validator wholeNumberIn(long long least, long long most);

// A number within the bounds, refused as "--zoom needs a number from 1 to 16".
CLI::Validator numberIn(double least, double most);

// The shortest text that reads back as `value` for the figures a user gives
// (0.05, 10, 1e-07), as the tool repeats a given figure.
std::string shortNumberText(double value);

}  // namespace pcb::tool
