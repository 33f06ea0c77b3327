/*
 * Reads a whole regular file into memory under a size limit and reports each failure as a
 * ReadFault with a readable reason. The path is checked first; then the file is opened and checked
 * again through its descriptor, and the size and the returned status come from that second check.
 * The buffer gets its full size before readAll fills it and is trimmed to what arrived. After a
 * reported failure it is empty.
 */
#include "platform/RegularFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/NativePath.h"

namespace pcb::platform {

namespace {

FileRead failure(ReadFault fault, std::string reason) {
  FileRead read;
  read.fault = fault;
  read.reason = std::move(reason);
  return read;
}

FileRead statusFailure(const FileStatus& status) {
  switch (status.error) {
    case StatusError::Missing:
      return failure(ReadFault::Missing, statusErrorText(status.error));
    case StatusError::PathTooLong:
      return failure(ReadFault::PathTooLong, statusErrorText(status.error));
    default:
      // A NoAccess status ends up here as well: it shares the CannotOpen fault and differs only in
      // its text.
      return failure(ReadFault::CannotOpen, statusErrorText(status.error));
  }
}

FileRead notRegular(const FileStatus& status) {
  return failure(ReadFault::NotRegular,
                 std::string(kindText(status.kind)) + ", not a regular file");
}

// Closes the descriptor on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor a second time.
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads up to bytes->size() bytes; a file that shrank meanwhile gives fewer
// (the caller's change check sees the rewrite).
bool readAll(int fd, std::vector<std::uint8_t>* bytes) {
  std::size_t done = 0;
  // One read may deliver less than asked: for 10 bytes, a read of 6 is followed by one for the
  // remaining 4. An empty file skips the loop and succeeds.
  while (done < bytes->size()) {
    const ssize_t got = ::read(fd, bytes->data() + done, bytes->size() - done);
    // A signal interrupted the call before any data came, so it is simply repeated.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes->resize(done);
  return true;
}

}  // namespace

const char* statusErrorText(StatusError error) {
  switch (error) {
    case StatusError::Missing:
      return "no such file";
    case StatusError::PathTooLong:
      return "path too long";
    case StatusError::NoAccess:
      return "no access";
    case StatusError::None:
    case StatusError::Other:
      break;
  }
  return "cannot query the file status";
}

FileRead readRegularFile(const std::string& pathText, std::vector<std::uint8_t>* bytes,
                         std::uint64_t maxBytes) {
  bytes->clear();
  FileStatus pathStatus;
  if (!queryFileStatus(pathText.c_str(), &pathStatus)) return statusFailure(pathStatus);
  // Refused before the open, because opening a FIFO or a device can itself have effects.
  if (pathStatus.kind != FileKind::Regular) return notRegular(pathStatus);

  const std::string native = toNativePath(pathText);
  // Should the path name a FIFO by now, O_NONBLOCK makes the open return at once instead of
  // waiting for a writer. O_NOCTTY keeps a terminal from becoming the controlling one, and
  // O_CLOEXEC closes the descriptor in programs started through exec.
  const Descriptor fd(::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) {
    // Saved at once, since the string work below may change errno.
    const int code = errno;
    FileStatus failed;
    failed.error = code == ENOENT         ? StatusError::Missing
                   : code == ENAMETOOLONG ? StatusError::PathTooLong
                                          : StatusError::Other;
    // A file removed between the check and the open is thus reported as Missing, just as if the
    // first query had not found it.
    if (failed.error != StatusError::Other) return statusFailure(failed);
    return failure(ReadFault::CannotOpen, std::string("cannot open: ") + std::strerror(code));
  }
  FileRead read;
  if (!queryOpenFileStatus(fd.get(), &read.status)) {
    return failure(ReadFault::CannotOpen, "cannot query the opened file");
  }
  // The path may have come to name something else since the first check; this one concerns the
  // object that is actually read.
  if (read.status.kind != FileKind::Regular) return notRegular(read.status);
  const auto size = static_cast<std::uint64_t>(read.status.size);
  // Tested before the resize, so the limit also bounds the allocation; a file of exactly maxBytes
  // is accepted.
  if (size > maxBytes) {
    return failure(ReadFault::TooLarge, std::to_string(size) + " bytes, above the budget of " +
                                            std::to_string(maxBytes) + " bytes");
  }
  bytes->resize(static_cast<std::size_t>(size));
  if (!readAll(fd.get(), bytes)) {
    bytes->clear();
    return failure(ReadFault::CannotRead, std::string("read error: ") + std::strerror(errno));
  }
  return read;
}

}  // namespace pcb::platform
