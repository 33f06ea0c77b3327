/*
 * Copies the text in one pass, writing '/' for a backslash unless the output already ends in one;
 * slashes in the text are copied unchanged.
 */
#include "platform/NativePath.h"

namespace pcb::platform {

std::string toNativePath(const std::string& pathText) {
  std::string native;
  native.reserve(pathText.size());
  for (char c : pathText) {
    if (c != '\\') {
      native.push_back(c);
    } else if (native.empty() || native.back() != '/') {
      native.push_back('/');
    }
  }
  return native;
}

}  // namespace pcb::platform
