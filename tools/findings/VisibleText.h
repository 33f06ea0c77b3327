#pragma once

#include <string>

namespace pcb::tool {

// `text` as the tool's text output shows it: every control character (a
// line break, a tab, an escape) written as a visible escape ("\n", "\t",
// "\r", "\x1b"), so that a folder or name can never start a line of its own
// or steer the terminal. Everything else, also bytes that are not UTF-8, is
// kept. The JSON output needs none of it: its strings are escaped already.
std::string visibleText(const std::string& text);

}  // namespace pcb::tool
