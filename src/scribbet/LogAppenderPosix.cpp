#include "scribbet/LogAppender.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace pcb {
namespace {

// O_NONBLOCK: opening a FIFO nobody reads fails at once instead of waiting
// for a reader; on a regular file it changes nothing.
int openForAppend(const std::string& file) {
  return ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY,
                0644);
}

void ensureFolderOf(const std::string& file) {
  const std::filesystem::path folder = std::filesystem::u8path(file).parent_path();
  if (folder.empty()) return;
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
}

// A name that exists and is no regular file is never opened: opening a
// device or a FIFO may have effects of its own.
bool namesSomethingElse(const std::string& file) {
  struct stat status {};
  return ::stat(file.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

}  // namespace

LogAppender::~LogAppender() { close(); }

void LogAppender::append(const std::string& file, const std::string& line) {
  if (!stillNames(file)) reopen(file);
  if (fd_ < 0) return;
  ssize_t written;
  do {
    written = ::write(fd_, line.data(), line.size());
  } while (written < 0 && errno == EINTR);
  // A second write for the rest of a short one could land after another
  // process's line; the rest is dropped instead.
  if (written < 0 && errno != EAGAIN) close();
}

bool LogAppender::stillNames(const std::string& file) const {
  if (fd_ < 0 || file != file_) return false;
  struct stat status {};
  return ::stat(file.c_str(), &status) == 0 &&
         static_cast<std::uint64_t>(status.st_dev) == device_ &&
         static_cast<std::uint64_t>(status.st_ino) == inode_;
}

void LogAppender::reopen(const std::string& file) {
  close();
  if (namesSomethingElse(file)) return;
  int fd = openForAppend(file);
  // The folder is made only when the open finds it missing, which spares
  // every other open the folder queries.
  if (fd < 0 && errno == ENOENT) {
    ensureFolderOf(file);
    fd = openForAppend(file);
  }
  if (fd < 0) return;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return;
  }
  fd_ = fd;
  file_ = file;
  device_ = static_cast<std::uint64_t>(status.st_dev);
  inode_ = static_cast<std::uint64_t>(status.st_ino);
}

void LogAppender::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  file_.clear();
}

}  // namespace pcb
