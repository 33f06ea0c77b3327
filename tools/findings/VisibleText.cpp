/*
 * Copies a text byte by byte: bytes that isControl picks out are replaced by what escapeOf
 * returns, the others pass unchanged.
 */
#include "VisibleText.h"

#include <cstdio>

namespace pcb::tool {

namespace {

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

std::string escapeOf(unsigned char c) {
  switch (c) {
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    default: {
      char text[8];
      std::snprintf(text, sizeof text, "\\x%02x", c);
      return text;
    }
  }
}

}  // namespace

std::string visibleText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // char may be signed: a UTF-8 byte such as 0xc3 would then be negative and pass for a control
    // character.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (isControl(byte)) {
      out += escapeOf(byte);
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace pcb::tool
