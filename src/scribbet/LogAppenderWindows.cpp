#include "scribbet/LogAppender.h"

#include <windows.h>

#include <cwctype>
#include <filesystem>
#include <system_error>

namespace pcb {
namespace {

std::wstring wideOf(const std::string& text) {
  const int size = static_cast<int>(text.size());
  const int needed = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  if (needed <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), needed);
  return wide;
}

struct Identity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
};

bool identityOf(HANDLE handle, Identity* identity) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) return false;
  identity->volume = info.dwVolumeSerialNumber;
  identity->index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return true;
}

// Appending access only: every write lands at the end of the file in one
// piece, also when other processes append to it. Every kind of sharing, so
// that a station may read, rotate or remove the log while it is open.
HANDLE openForAppend(const std::wstring& file) {
  return CreateFileW(file.c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// Attribute access takes part in no sharing check and opens no device.
HANDLE openForIdentity(const std::wstring& file) {
  return CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

void ensureFolderOf(const std::wstring& file) {
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  if (folder.empty()) return;
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
}

bool isDeviceName(const std::wstring& file) {
  const std::size_t slash = file.find_last_of(L"\\/:");
  std::wstring stem = slash == std::wstring::npos ? file : file.substr(slash + 1);
  stem = stem.substr(0, stem.find(L'.'));
  for (wchar_t& c : stem) c = static_cast<wchar_t>(std::towupper(c));
  if (stem == L"CON" || stem == L"PRN" || stem == L"AUX" || stem == L"NUL") return true;
  return stem.size() == 4 && (stem.compare(0, 3, L"COM") == 0 || stem.compare(0, 3, L"LPT") == 0) &&
         stem[3] >= L'0' && stem[3] <= L'9';
}

// A name that is a device, a folder or a link is never opened for writing.
bool namesSomethingElse(const std::wstring& file) {
  if (isDeviceName(file) || file.compare(0, 4, L"\\\\.\\") == 0) return true;
  const DWORD attributes = GetFileAttributesW(file.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes &
          (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) != 0;
}

// A file removed while open only goes when its last handle closes; until then
// its name names it still, and every line would go into a file that is gone.
bool isBeingRemoved(HANDLE handle) {
  FILE_STANDARD_INFO standard{};
  return GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard) &&
         standard.DeletePending;
}

}  // namespace

LogAppender::~LogAppender() { close(); }

void LogAppender::append(const std::string& file, const std::string& line) {
  if (!stillNames(file)) reopen(file);
  if (handle_ == nullptr) return;
  DWORD written = 0;
  // A second write for the rest of a short one could land after another
  // process's line; the rest is dropped instead.
  if (!WriteFile(handle_, line.data(), static_cast<DWORD>(line.size()), &written, nullptr)) close();
}

bool LogAppender::stillNames(const std::string& file) {
  if (handle_ == nullptr || file != file_ || isBeingRemoved(handle_)) return false;
  const HANDLE named = openForIdentity(wideOf(file));
  if (named == INVALID_HANDLE_VALUE) return false;
  Identity identity;
  const bool known = identityOf(named, &identity);
  CloseHandle(named);
  return known && identity.volume == device_ && identity.index == inode_;
}

void LogAppender::reopen(const std::string& file) {
  close();
  const std::wstring wide = wideOf(file);
  if (wide.empty() || namesSomethingElse(wide)) return;
  HANDLE handle = openForAppend(wide);
  // The folder is made only when the open finds it missing, which spares
  // every other open the folder queries.
  if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_PATH_NOT_FOUND) {
    ensureFolderOf(wide);
    handle = openForAppend(wide);
  }
  if (handle == INVALID_HANDLE_VALUE) return;
  Identity identity;
  if (GetFileType(handle) != FILE_TYPE_DISK || !identityOf(handle, &identity)) {
    CloseHandle(handle);
    return;
  }
  handle_ = handle;
  file_ = file;
  device_ = identity.volume;
  inode_ = identity.index;
}

void LogAppender::close() {
  if (handle_ != nullptr) CloseHandle(handle_);
  handle_ = nullptr;
  file_.clear();
}

}  // namespace pcb
