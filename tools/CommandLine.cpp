/*
 * Splits the words of a subcommand into positional words and named options, which are kept as
 * text. parse() runs first and fills both; integer() converts an option's text only when asked.
 * Problems come back as a message and false, and nothing is printed here.
 */
#include "CommandLine.h"

#include <cerrno>
#include <cstdlib>

namespace pcb::tool {

namespace {

// Any other word with a single dash gives an empty name, which parse() reports as unknown unless
// the caller lists such a name.
std::string longName(const std::string& word) {
  if (word == "-o") return "output";
  if (word == "-h") return "help";
  if (word.rfind("--", 0) == 0) return word.substr(2);
  return std::string();
}

}  // namespace

bool CommandLine::parse(const std::vector<std::string>& args,
                        const std::set<std::string>& valueOptions,
                        const std::set<std::string>& flags, std::string* error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    // An empty word and a lone "-" count as positional.
    if (word.size() < 2 || word[0] != '-') {
      positional_.push_back(word);
      continue;
    }
    std::string name = longName(word);
    std::string value;
    bool inlineValue = false;
    if (const std::size_t equals = name.find('='); equals != std::string::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
      inlineValue = true;
    }
    // A flag written with "=value" does not match here and ends as an unknown option.
    if (flags.count(name) != 0 && !inlineValue) {
      options_[name] = "";
    } else if (valueOptions.count(name) != 0) {
      if (!inlineValue) {
        if (i + 1 >= args.size()) {
          *error = "option " + word + " needs a value";
          return false;
        }
        // The next word is taken whatever it looks like, so "--ccd -3" gives "-3".
        value = args[++i];
      }
      options_[name] = value;
    } else {
      *error = "unknown option " + word;
      return false;
    }
  }
  return true;
}

std::string CommandLine::value(const std::string& name, const std::string& fallback) const {
  const auto found = options_.find(name);
  return found == options_.end() ? fallback : found->second;
}

bool CommandLine::integer(const std::string& name, int fallback, int low, int high, int* out,
                          std::string* error) const {
  const auto found = options_.find(name);
  if (found == options_.end()) {
    *out = fallback;
    return true;
  }
  const std::string& text = found->second;
  char* end = nullptr;
  errno = 0;
  const long number = std::strtol(text.c_str(), &end, 10);
  // strtol() turns an empty text into 0 without an error, so that is tested separately. The end
  // pointer catches "12x" and errno an overflow. `out` is not written on failure.
  if (text.empty() || *end != 0 || errno != 0 || number < low || number > high) {
    *error = "--" + name + " needs a whole number from " + std::to_string(low) + " to " +
             std::to_string(high) + ", not \"" + text + "\"";
    return false;
  }
  *out = static_cast<int>(number);
  return true;
}

}  // namespace pcb::tool
