#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace pcb::tool {

// The arguments of one subcommand: positional words and named options.
// Options are "--name value", "--name=value" or, for flags, "--name"; "-o"
// and "-h" are short for "--output" and "--help". Plain values, no globbing.
class CommandLine {
 public:
  // Parses `args` knowing which options take a value and which are flags.
  // False with a message in `error` for an unknown option or a missing value.
  bool parse(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
             const std::set<std::string>& flags, std::string* error);

  const std::vector<std::string>& positional() const { return positional_; }
  bool has(const std::string& name) const { return options_.count(name) != 0; }
  std::string value(const std::string& name, const std::string& fallback = "") const;
  // The option as a decimal integer in [low, high]; `fallback` when absent.
  // False with a message in `error` when it is not such a number.
  bool integer(const std::string& name, int fallback, int low, int high, int* out,
               std::string* error) const;

 private:
  std::vector<std::string> positional_;
  std::map<std::string, std::string> options_;
};

}  // namespace pcb::tool
