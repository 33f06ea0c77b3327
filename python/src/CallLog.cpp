/*
 * Words the reason for a failed call, falling back from the cause found in the log to a fixed text
 * or the last line.
 */
#include "CallLog.h"

namespace pcb::python {

std::string causeOf(const std::vector<LogLine>& lines) {
  const tool::FailureCause cause = tool::causeInLog(lines);
  if (!cause.message.empty()) return cause.message;
  // Must come before back(), which needs at least one line.
  if (lines.empty()) return "the call failed and logged nothing";
  return lines.back().tag + ": " + lines.back().message;
}

}  // namespace pcb::python
