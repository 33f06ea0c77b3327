#include "findings/QuietStandardError.h"

#include <fcntl.h>

#include <cstdio>
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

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

#if defined(_WIN32)
// The C runtime's descriptors are not inherited by the processes the tool
// starts unless asked for, so no close-on-exec flag is needed.
constexpr int kStandardError = 2;
int openNullSink() { return ::_open("NUL", _O_WRONLY); }
int keepDescriptor(int fd) { return ::_dup(fd); }
int redirect(int from, int to) { return ::_dup2(from, to); }
void closeDescriptor(int fd) { ::_close(fd); }
#else
constexpr int kStandardError = STDERR_FILENO;
int openNullSink() { return ::open("/dev/null", O_WRONLY | O_CLOEXEC); }
int keepDescriptor(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 0); }
int redirect(int from, int to) { return ::dup2(from, to); }
void closeDescriptor(int fd) { ::close(fd); }
#endif

}  // namespace

QuietStandardError::QuietStandardError() {
  if (!kSilenceAllowed) return;
  std::fflush(stderr);
  const int sink = openNullSink();
  if (sink < 0) return;
  saved_ = keepDescriptor(kStandardError);
  if (saved_ >= 0 && redirect(sink, kStandardError) < 0) {
    closeDescriptor(saved_);
    saved_ = -1;
  }
  closeDescriptor(sink);
}

QuietStandardError::~QuietStandardError() {
  if (saved_ < 0) return;
  std::fflush(stderr);
  redirect(saved_, kStandardError);
  closeDescriptor(saved_);
}

}  // namespace pcb::tool
