#pragma once

#include <algorithm>
#include <string>

namespace pcbtest {

// A path as a test spells it, with '/', in the separators the operating
// system writes: the tool shows every path as the library opens it, so on
// Windows with backslashes.
inline std::string osSeparators(std::string path) {
#if defined(_WIN32)
  std::replace(path.begin(), path.end(), '/', '\\');
#endif
  return path;
}

}  // namespace pcbtest
