/*
 * Reads a whole file through one descriptor: the path is checked, opened, and the descriptor's own
 * status is checked before the buffer is sized from it. The later checks and the read use the
 * descriptor, so replacing the path after the open does not change which file is read. On every
 * failure `bytes` is left empty.
 */
#include "platform/RegularFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/FileStatusPosix.h"
#include "platform/NativePath.h"
#include "platform/ReadFaults.h"

namespace pcb::platform {

namespace {

// Closes the descriptor on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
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
  while (done < bytes->size()) {
    const ssize_t got = ::read(fd, bytes->data() + done, bytes->size() - done);
    // A signal interrupted the read before any byte arrived, so the same range is asked for again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  // Cuts off the zero-filled tail when the end of the file came early.
  bytes->resize(done);
  return true;
}

// Missing and too-long paths get the same texts as a failed status query; other codes, such as
// EACCES, keep the system's wording.
FileRead openFailure(int code) {
  FileStatus failed;
  failed.error = code == ENOENT         ? StatusError::Missing
                 : code == ENAMETOOLONG ? StatusError::PathTooLong
                                        : StatusError::Other;
  if (failed.error != StatusError::Other) return statusFailure(failed);
  return readFailure(ReadFault::CannotOpen, std::string("cannot open: ") + std::strerror(code));
}

}  // namespace

FileRead readRegularFile(const std::string& pathText, std::vector<std::uint8_t>* bytes,
                         std::uint64_t maxBytes, PathStatusKnown known) {
  bytes->clear();
  if (FileRead refused = refusalBeforeOpen(pathText, known); !refused.ok()) return refused;

  const std::string native = toNativePath(pathText);
  // O_NONBLOCK lets the open of a FIFO return without a writer, and O_NOCTTY keeps a terminal from
  // becoming the process's controlling one.
  const Descriptor fd(::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  // errno is read as an argument, before failedOpen can make a status query that overwrites it.
  if (fd.get() < 0) return failedOpen(pathText, known, openFailure(errno));
  FileRead read;
  if (!queryOpenFileStatus(fd.get(), &read.status)) {
    return readFailure(ReadFault::CannotOpen, "cannot query the opened file");
  }
  if (FileRead refused = refusalAfterOpen(read.status, maxBytes); !refused.ok()) return refused;
  // The size is fixed here, so bytes appended to the file later are not read.
  bytes->resize(static_cast<std::size_t>(read.status.size));
  if (!readAll(fd.get(), bytes)) {
    bytes->clear();
    return readFailure(ReadFault::CannotRead, std::string("read error: ") + std::strerror(errno));
  }
  return read;
}

}  // namespace pcb::platform
