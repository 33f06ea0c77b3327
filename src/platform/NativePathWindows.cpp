/*
 * Copies the text in one pass, writing a backslash for a separator unless the output already ends
 * in one.
 */
#include "platform/NativePath.h"

namespace pcb::platform {

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

std::string toNativePath(const std::string& pathText) {
  std::string native;
  native.reserve(pathText.size());
  if (pathText.size() >= 2 && isSeparator(pathText[0]) && isSeparator(pathText[1])) {
    // The loop starts over at the first character, but this prefix absorbs the whole leading run:
    // //host//a becomes \\host\a.
    native = "\\\\";
  }
  for (char c : pathText) {
    if (!isSeparator(c)) {
      native.push_back(c);
    } else if (native.empty() || native.back() != '\\') {
      native.push_back('\\');
    }
  }
  return native;
}

}  // namespace pcb::platform
