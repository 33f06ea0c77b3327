#pragma once

namespace pcb::tool {

// Sends what is written to the process's standard error descriptor to
// /dev/null while it lives. libpng reports a damaged file ("libpng error:
// Read Error") on standard error from inside OpenCV, which offers no way to
// turn that off; the library's log line, which the tool shows, names the
// file and the cause instead. Nothing of the tool's own may be written to
// standard error meanwhile. Builds with a sanitizer keep standard error
// open for its reports.
class QuietStandardError {
 public:
  QuietStandardError();
  ~QuietStandardError();
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;  // the original descriptor, -1 when nothing was redirected
};

}  // namespace pcb::tool
