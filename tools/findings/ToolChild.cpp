/*
 * Starts the running program again as a child process and collects what it writes and how it
 * ended. The Windows and POSIX halves have the same shape: startChild makes two pipes and starts
 * the child, runChild reads both pipes to their end and only then waits for the process. Waiting
 * first could hang, since a child blocked on a full pipe never exits. The parent's own write ends
 * must be closed once the child has started, or the reads would never see an end.
 */
#include "findings/ToolChild.h"

#include <cerrno>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>

#include <mutex>
#include <thread>
#else
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace pcb::tool {

// The order of the tests matters: exitCode means something only when exited is set, and signal
// only when neither earlier case applies.
std::string ChildRun::endText() const {
  if (!started) return "not started: " + startError;
  if (exited) return "exit code " + std::to_string(exitCode);
  return "signal " + std::to_string(signal);
}

namespace {

#if defined(_WIN32)

std::string ownProgram() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A result that fills the buffer means the path was cut, so the buffer doubles (260, 520, ...)
    // and the call is repeated. A failed call returns 0 and gives an empty path.
    if (length < path.size()) return path.substr(0, length);
    path.resize(path.size() * 2);
  }
}

// One argument as the C runtime's parser reads it back: quoted, with the
// backslashes before a quote doubled.
std::string quoted(const std::string& argument) {
  std::string text = "\"";
  // Backslashes are held back until the next character is known, since only those before a quote
  // need doubling.
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Before a quote, n backslashes become 2n + 1: one becomes three, read back as one backslash
    // and a literal quote. Before any other character they are written unchanged.
    text.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    text += c;
  }
  // Trailing backslashes stand before the closing quote, so they are doubled too, or the last one
  // would escape it.
  text.append(backslashes * 2, '\\');
  return text + "\"";
}

std::string errorText(DWORD code) { return "system error " + std::to_string(code); }

void drain(HANDLE pipe, std::string* into) {
  char buffer[65536];
  DWORD count = 0;
  // Once the last write end is closed and the pipe is empty, ReadFile fails, which ends the loop.
  while (::ReadFile(pipe, buffer, sizeof buffer, &count, nullptr) && count > 0) {
    into->append(buffer, count);
  }
}

// Handles the child inherits are made while no other child starts, so that
// none inherits the pipes of another.
std::mutex& startLock() {
  static std::mutex lock;
  return lock;
}

struct Started {
  HANDLE process = nullptr;
  HANDLE out = nullptr;
  HANDLE err = nullptr;
};

bool startChild(const std::vector<std::string>& arguments, Started* started, ChildRun* run) {
  const std::string program = ownProgram();
  std::string commandLine = quoted(program);
  for (const std::string& argument : arguments) commandLine += " " + quoted(argument);
  // Held until the function returns, by which time the inheritable write ends are closed here.
  // Another child that inherited one would keep this child's pipe open until it ended too.
  std::lock_guard<std::mutex> lock(startLock());
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE outWrite = nullptr;
  HANDLE errWrite = nullptr;
  if (!::CreatePipe(&started->out, &outWrite, &inherited, 0) ||
      !::CreatePipe(&started->err, &errWrite, &inherited, 0)) {
    run->startError = errorText(::GetLastError());
    return false;
  }
  ::SetHandleInformation(started->out, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(started->err, HANDLE_FLAG_INHERIT, 0);
  HANDLE input = ::CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                               OPEN_EXISTING, 0, nullptr);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = outWrite;
  startup.hStdError = errWrite;
  PROCESS_INFORMATION process{};
  // Handle inheritance must be on for the three standard handles to reach the child. The command
  // line is passed as a writable buffer, as CreateProcess asks.
  const BOOL created = ::CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        0, nullptr, nullptr, &startup, &process);
  // Read before the handles are closed, as those calls may replace the last error.
  if (!created) run->startError = errorText(::GetLastError());
  // The child holds its own copies; the reads end when it ends.
  ::CloseHandle(outWrite);
  ::CloseHandle(errWrite);
  if (input != INVALID_HANDLE_VALUE) ::CloseHandle(input);
  if (!created) return false;
  ::CloseHandle(process.hThread);
  started->process = process.hProcess;
  return true;
}

void closeIfOpen(HANDLE handle) {
  if (handle != nullptr) ::CloseHandle(handle);
}

ChildRun runChild(const std::vector<std::string>& arguments) {
  ChildRun run;
  Started started;
  if (startChild(arguments, &started, &run)) {
    run.started = true;
    // Each pipe has its own thread and its own string, so the child cannot stall on one while the
    // other is being read.
    std::thread errReader(drain, started.err, &run.err);
    drain(started.out, &run.out);
    errReader.join();
    ::WaitForSingleObject(started.process, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(started.process, &code);
    run.exited = true;
    run.exitCode = static_cast<int>(code);
  }
  // Also reached after a failed start, when some of these handles may still be null.
  closeIfOpen(started.process);
  closeIfOpen(started.out);
  closeIfOpen(started.err);
  return run;
}

#else

std::string ownProgram() {
  std::string path(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  // readlink cuts a long path without an error, so a full buffer is taken as cut. The link itself
  // then serves as the path: in the new process it still leads to this program until the exec.
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return "/proc/self/exe";
  path.resize(static_cast<std::size_t>(length));
  return path;
}

// The value -1 means not open, so a pair can be closed whether or not it was ever filled.
struct Pipe {
  int read = -1;
  int write = -1;
};

void closeIfOpen(int* fd) {
  if (*fd >= 0) ::close(*fd);
  *fd = -1;
}

// Both pipes at once, so that a child filling one while the tool waits on
// the other never stalls.
void drainBoth(Pipe* out, Pipe* err, ChildRun* run) {
  pollfd fds[2] = {{out->read, POLLIN, 0}, {err->read, POLLIN, 0}};
  std::string* into[2] = {&run->out, &run->err};
  char buffer[65536];
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      // Any event leads to a read, not just POLLIN: a hang-up can arrive alone, and the read then
      // returns 0 for the end.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t count = ::read(fds[i].fd, buffer, sizeof buffer);
      if (count > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(count));
      } else if (count == 0 || errno != EINTR) {
        // poll skips negative descriptors, so this retires the pipe and lets the loop end once
        // both are retired. The descriptor itself stays in the Pipe, and runChild closes it.
        fds[i].fd = -1;
      }
    }
  }
}

int startChild(const std::vector<std::string>& arguments, Pipe* out, Pipe* err, pid_t* pid) {
  const std::string program = ownProgram();
  // The pointers lead into program and arguments, which both outlive the spawn call.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // Close-on-exec: another child started meanwhile inherits none of these.
  int outFds[2];
  int errFds[2];
  if (::pipe2(outFds, O_CLOEXEC) != 0) return errno;
  out->read = outFds[0];
  out->write = outFds[1];
  // The first pipe is already recorded in out, so runChild closes it when this one fails.
  if (::pipe2(errFds, O_CLOEXEC) != 0) return errno;
  err->read = errFds[0];
  err->write = errFds[1];
  // The copies dup2 makes do not carry the close-on-exec flag, so the child keeps descriptors 1
  // and 2 while the pipe ends themselves close at its exec.
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_adddup2(&actions, out->write, STDOUT_FILENO);
  ::posix_spawn_file_actions_adddup2(&actions, err->write, STDERR_FILENO);
  // posix_spawn returns its error number instead of setting errno, so the value is kept across the
  // cleanup below.
  const int error = ::posix_spawn(pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  // The child holds its own copies; the reads end when it ends.
  closeIfOpen(&out->write);
  closeIfOpen(&err->write);
  return error;
}

void waitFor(pid_t pid, ChildRun* run) {
  int status = 0;
  // A signal arriving in this process can interrupt the wait, which is then simply repeated.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return;
  }
  run->exited = WIFEXITED(status);
  if (run->exited) run->exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run->signal = WTERMSIG(status);
}

ChildRun runChild(const std::vector<std::string>& arguments) {
  ChildRun run;
  Pipe out;
  Pipe err;
  pid_t pid = 0;
  const int error = startChild(arguments, &out, &err, &pid);
  if (error != 0) {
    run.startError = std::generic_category().message(error);
  } else {
    run.started = true;
    drainBoth(&out, &err, &run);
    waitFor(pid, &run);
  }
  for (Pipe* pipe : {&out, &err}) {
    closeIfOpen(&pipe->read);
    closeIfOpen(&pipe->write);
  }
  return run;
}

#endif

}  // namespace

ChildRun runToolChild(const std::vector<std::string>& arguments) { return runChild(arguments); }

}  // namespace pcb::tool
