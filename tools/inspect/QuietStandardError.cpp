#include "inspect/QuietStandardError.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PCB_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(undefined_behavior_sanitizer)
#define PCB_SANITIZED_BUILD 1
#endif
#endif

namespace pcb::tool {

namespace {

// A sanitizer reports on standard error from inside the call; its report
// must reach the terminal, so a sanitized build leaves the descriptor alone.
#ifdef PCB_SANITIZED_BUILD
constexpr bool kSilenceAllowed = false;
#else
constexpr bool kSilenceAllowed = true;
#endif

}  // namespace

QuietStandardError::QuietStandardError() {
  if (!kSilenceAllowed) return;
  std::fflush(stderr);
  const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (sink < 0) return;
  saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (saved_ >= 0 && ::dup2(sink, STDERR_FILENO) < 0) {
    ::close(saved_);
    saved_ = -1;
  }
  ::close(sink);
}

QuietStandardError::~QuietStandardError() {
  if (saved_ < 0) return;
  std::fflush(stderr);
  ::dup2(saved_, STDERR_FILENO);
  ::close(saved_);
}

}  // namespace pcb::tool
