#pragma once

// The log lines of one purpose call, collected by the tool's CallLog for the
// calling thread only: two Python threads loading at once each get their
// own. A line a call writes from a helper thread of its own is not collected.

#include <string>
#include <vector>

#include "Anchor.h"
#include "findings/CallLog.h"

namespace pcb::python {

// The cause of a failed call as the command-line tool names it (the last
// line that tells why, with the paths as the library opened them); a call
// whose lines tell none gives its last line.
std::string causeOf(const std::vector<LogLine>& lines);

}  // namespace pcb::python
