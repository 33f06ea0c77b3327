/*
 * Does the tests' file and environment work through Win32 handles, std::filesystem and the C
 * runtime. The time and identity calls open the path with openForAttributes and close the handle
 * themselves before they return. Paths arrive as UTF-8 text, hence the u8path conversions.
 */
#include "support/SystemFiles.h"

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

namespace pcbtest {

namespace {

// The full sharing mode lets this handle coexist with others that read, write or delete the file,
// and FILE_FLAG_BACKUP_SEMANTICS is what allows CreateFileW to open a folder. Failure gives
// INVALID_HANDLE_VALUE, not null.
HANDLE openForAttributes(const std::string& path, DWORD access) {
  return CreateFileW(fs::u8path(path).c_str(), access,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

bool makeFifo(const std::string&) { return false; }

std::string makeFreshFolder(const std::string& parent, const std::string& prefix) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 random(seed());
  // The upper bound is inclusive: sizeof counts 36 characters and the terminating zero, so 37 - 2
  // = 35 is the index of the final '9'.
  std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix;
    for (int i = 0; i < 6; ++i) name += kLetters[letter(random)];
    const fs::path path = fs::u8path(parent) / fs::u8path(name);
    std::error_code error;
    // A name that already exists gives false, so a folder made by somebody else is not returned
    // and the next attempt draws new letters.
    if (fs::create_directory(path, error)) return path.generic_u8string();
  }
  throw std::runtime_error("no fresh folder name");
}

bool setWriteTime(const std::string& path, std::int64_t seconds, long nanoseconds) {
  // FILETIME counts 100 ns ticks from 1601-01-01.
  const auto ticks =
      static_cast<std::uint64_t>((seconds + 11644473600LL) * 10000000LL + nanoseconds / 100);
  // Second 0 with 250 nanoseconds gives 116444736000000002 ticks, as the division drops what is
  // below 100 ns. FILETIME takes the count as two 32-bit halves.
  FILETIME time{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
  const HANDLE handle = openForAttributes(path, FILE_WRITE_ATTRIBUTES);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool set = SetFileTime(handle, nullptr, &time, &time) != 0;
  CloseHandle(handle);
  return set;
}

// Through a handle of its own: the C runtime's time call opens no folder.
bool moveWriteTime(const std::string& path, int seconds) {
  const HANDLE handle = openForAttributes(path, FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES);
  if (handle == INVALID_HANDLE_VALUE) return false;
  FILETIME time{};
  bool moved = GetFileTime(handle, nullptr, nullptr, &time) != 0;
  if (moved) {
    // A negative shift relies on unsigned wraparound: for -1 second the added term is 2^64 -
    // 10000000, and the sum modulo 2^64 is the old count less 10000000.
    const std::uint64_t ticks =
        ((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime) +
        static_cast<std::uint64_t>(std::int64_t{seconds} * 10000000);
    time = {static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
    moved = SetFileTime(handle, nullptr, nullptr, &time) != 0;
  }
  CloseHandle(handle);
  return moved;
}

std::string fileIdentityOf(const std::string& path) {
  const HANDLE handle = openForAttributes(path, FILE_READ_ATTRIBUTES);
  if (handle == INVALID_HANDLE_VALUE) return {};
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  if (!known) return {};
  return std::to_string(info.dwVolumeSerialNumber) + ":" +
         std::to_string((static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) |
                        info.nFileIndexLow);
}

namespace {

// One level at a time, each entry once: MinGW's remove_all does not return
// when an entry cannot be removed.
void removeEntries(const fs::path& folder) {
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    if (entry->is_directory(error)) removeEntries(entry->path());
    // A failed removal gets its own error code, because the loop ends on `error` and the remaining
    // entries must still be tried.
    std::error_code ignored;
    fs::remove(entry->path(), ignored);
  }
}

}  // namespace

void removeTree(const std::string& path) {
  const fs::path folder = fs::u8path(path);
  // The content goes first, since fs::remove takes away a folder only when it is empty.
  removeEntries(folder);
  std::error_code ignored;
  fs::remove(folder, ignored);
}

bool runsUnderWine() {
  // ntdll is mapped into every Windows process, so no load is needed. Wine's copy exports
  // wine_get_version, which Windows' own does not.
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

void setEnvironment(const char* name, const std::string& value) { _putenv_s(name, value.c_str()); }

// An empty value removes the variable from the C runtime's environment.
void unsetEnvironment(const char* name) { _putenv_s(name, ""); }

}  // namespace pcbtest
