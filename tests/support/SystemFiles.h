#pragma once

// What the tests do to files, folders and the environment that each system
// does its own way.

#include <cstdint>
#include <string>

namespace pcbtest {

// FIFOs, forked processes and address-space limits exist only on a POSIX
// system; a test that needs one is skipped on Windows, saying which.
#if defined(_WIN32)
inline constexpr bool kPosixSystem = false;
#else
inline constexpr bool kPosixSystem = true;
#endif

// Makes a FIFO at `path`; false where that fails or the system has none.
bool makeFifo(const std::string& path);

// Makes a folder of a fresh name "<prefix>XXXXXX" under `parent` and returns
// its path ('/' separators).
std::string makeFreshFolder(const std::string& parent, const std::string& prefix);

// Sets the access and write time of `path` to `seconds` since the epoch and
// `nanoseconds` (a multiple of 100 on Windows); false when that fails.
bool setWriteTime(const std::string& path, std::int64_t seconds, long nanoseconds);

// Moves the write time of the file or folder at `path` by `seconds`; false
// when that fails.
bool moveWriteTime(const std::string& path, int seconds);

// Who the file at `path` is as its change key writes it: "<device>:<inode>",
// on Windows "<volume serial>:<file index>"; empty when it cannot be queried.
std::string fileIdentityOf(const std::string& path);

// Removes the folder at `path` with everything in it, as far as it can; what
// cannot be removed (a file another handle holds open on Windows) stays.
// Never throws.
void removeTree(const std::string& path);

// True when the program runs under Wine, which refuses a rename over a file
// that any process holds open, whatever sharing it was opened with: a test
// of Windows' own rename-over-an-open-file is skipped there.
bool runsUnderWine();

void setEnvironment(const char* name, const std::string& value);
void unsetEnvironment(const char* name);

}  // namespace pcbtest
