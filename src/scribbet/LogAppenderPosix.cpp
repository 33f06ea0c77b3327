#include "scribbet/LogAppender.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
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

// What changes the file a name gives: the file itself unlinked (its link
// count drops, also when another file is renamed over it), renamed or
// deleted; and in each folder of the name, an entry made, removed or
// renamed, or the folder itself renamed or deleted.
constexpr std::uint32_t kFileEvents = IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF;
constexpr std::uint32_t kFolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                        IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR;

// Watches every folder of `file`'s name, nearest first; false when one
// cannot be watched.
bool watchFoldersOf(int watch, const std::string& file) {
  std::filesystem::path folder = std::filesystem::u8path(file).parent_path();
  while (true) {
    if (::inotify_add_watch(watch, folder.c_str(), kFolderEvents) < 0) return false;
    const std::filesystem::path parent = folder.parent_path();
    if (parent.empty() || parent == folder) return true;
    folder = parent;
  }
}

// The forks this process came from, counted in each child: a child shares
// its parent's watch, and whichever reads it first takes the events from the
// other, so a child sets up a watch of its own.
std::atomic<unsigned> forks{0};

void countFork() { forks.fetch_add(1, std::memory_order_relaxed); }

bool forksCounted() {
  static const bool counted = ::pthread_atfork(nullptr, nullptr, countFork) == 0;
  return counted;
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

bool LogAppender::stillNames(const std::string& file) {
  if (fd_ < 0 || file != file_) return false;
  return watchIsQuiet() || statusNamesOpenFile(file);
}

bool LogAppender::statusNamesOpenFile(const std::string& file) const {
  struct stat status {};
  return ::stat(file.c_str(), &status) == 0 &&
         static_cast<std::uint64_t>(status.st_dev) == device_ &&
         static_cast<std::uint64_t>(status.st_ino) == inode_;
}

// True when the watch saw nothing since the last line; the events it held
// are read away, so the status query after them decides.
bool LogAppender::watchIsQuiet() {
  if (watch_ < 0) return false;
  if (watchedInFork_ != forks.load(std::memory_order_relaxed)) {
    ::close(watch_);
    watch(file_);
    return watch_ >= 0;
  }
  // Asking how many bytes of events wait costs less than a read that finds
  // none, and nearly every line finds none.
  int waiting = 0;
  if (::ioctl(watch_, FIONREAD, &waiting) == 0 && waiting == 0) return true;
  alignas(struct inotify_event) char events[4096];
  const ssize_t got = ::read(watch_, events, sizeof events);
  if (got < 0 && errno == EAGAIN) return true;
  if (got <= 0) {
    ::close(watch_);
    watch_ = -1;
    return false;
  }
  while (::read(watch_, events, sizeof events) > 0) {
  }
  return false;
}

// Starts watching the file just opened and the folders of its name. A
// relative name is not watched: it follows the working folder, whose change
// no watch sees. A watch set up while the name was replaced would watch
// another file. Without a watch, every line queries the name.
void LogAppender::watch(const std::string& file) {
  const bool watchable = std::filesystem::u8path(file).is_absolute() && forksCounted();
  watch_ = watchable ? ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC) : -1;
  if (watch_ < 0) return;
  watchedInFork_ = forks.load(std::memory_order_relaxed);
  if (::inotify_add_watch(watch_, file.c_str(), kFileEvents) < 0 || !watchFoldersOf(watch_, file) ||
      !statusNamesOpenFile(file)) {
    ::close(watch_);
    watch_ = -1;
  }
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
  watch(file);
}

void LogAppender::close() {
  if (fd_ >= 0) ::close(fd_);
  if (watch_ >= 0) ::close(watch_);
  fd_ = -1;
  watch_ = -1;
  file_.clear();
}

}  // namespace pcb
