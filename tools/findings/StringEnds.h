#pragma once

// Whether a text starts or ends with a given piece: the log lines, file
// names and path texts the tool reads are matched by their ends.

#include <string>

namespace pcb::tool {

inline bool startsWith(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}

inline bool endsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace pcb::tool
