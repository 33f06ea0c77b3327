/*
 * Turns UTF-8 path text into the UTF-16 form given to Win32 file calls, and recognises names that
 * Win32 opens as devices. A path goes through its native form, the UTF-16 conversion and the name
 * length check before the length of its absolute form decides whether it is prefixed. Nothing is
 * kept between calls.
 */
#include "platform/WidePath.h"

#include <windows.h>

#include <cwchar>
#include <cwctype>

#include "platform/NativePath.h"

namespace pcb::platform {

namespace {

// What the plain Win32 path functions take, the terminating zero included.
constexpr std::size_t kPlainPathLimit = MAX_PATH;
// The file systems' limits: of one name, and of a whole "\\?\" path.
constexpr std::size_t kNameLimit = 255;
constexpr std::size_t kLongPathLimit = 32767;

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool startsWith(const std::wstring& text, const wchar_t* prefix) {
  return text.compare(0, std::wcslen(prefix), prefix) == 0;
}

bool hasOverlongName(const std::wstring& path) {
  std::size_t length = 0;
  for (wchar_t c : path) {
    length = isSeparator(c) ? 0 : length + 1;
    if (length > kNameLimit) return true;
  }
  return false;
}

// The first call returns the size with the terminating zero, the second the length without it, so
// `written >= needed` means the full path grew in between, as when the current directory changes,
// and counts as failure.
bool fullPathOf(const std::wstring& path, std::wstring* full) {
  const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return false;
  full->resize(needed);
  const DWORD written = GetFullPathNameW(path.c_str(), needed, full->data(), nullptr);
  if (written == 0 || written >= needed) return false;
  full->resize(written);
  return true;
}

std::wstring upperCase(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
  return text;
}

// The last name of the path, without its extension and trailing spaces, as
// Win32 compares it with the device names.
std::wstring deviceStemOf(const std::wstring& path) {
  // The colon ends a drive too, so "C:nul.txt" gives "nul.txt", then "nul" and finally "NUL".
  const std::size_t slash = path.find_last_of(L"\\/:");
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  name = name.substr(0, name.find(L'.'));
  while (!name.empty() && name.back() == L' ') name.pop_back();
  return upperCase(name);
}

bool isNumberedDevice(const std::wstring& stem) {
  return stem.size() == 4 && (stem.compare(0, 3, L"COM") == 0 || stem.compare(0, 3, L"LPT") == 0) &&
         stem[3] >= L'0' && stem[3] <= L'9';
}

}  // namespace

bool utf8ToWide(const std::string& text, std::wstring* wide) {
  wide->clear();
  // MultiByteToWideChar fails on a length of zero, so empty text would otherwise be reported as
  // invalid.
  if (text.empty()) return true;
  const int size = static_cast<int>(text.size());
  const int needed =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (needed <= 0) return false;
  wide->resize(static_cast<std::size_t>(needed));
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide->data(),
                             needed) == needed;
}

WidePathResult toWidePath(const std::string& pathText, std::wstring* wide) {
  if (!utf8ToWide(toNativePath(pathText), wide)) return WidePathResult::NotUtf8;
  if (hasOverlongName(*wide)) return WidePathResult::TooLong;
  if (startsWith(*wide, L"\\\\?\\") || startsWith(*wide, L"\\\\.\\")) return WidePathResult::Ok;
  // The absolute form is what is measured, so a short relative path in a deep folder is prefixed
  // too. 259 characters and the zero still fit in 260; a longer "\\server\share\..." becomes
  // "\\?\UNC\server\share\...".
  std::wstring full;
  // A path the system cannot make absolute is left to the file API to refuse.
  if (!fullPathOf(*wide, &full) || full.size() < kPlainPathLimit) return WidePathResult::Ok;
  *wide = startsWith(full, L"\\\\") ? L"\\\\?\\UNC\\" + full.substr(2) : L"\\\\?\\" + full;
  return wide->size() > kLongPathLimit ? WidePathResult::TooLong : WidePathResult::Ok;
}

bool namesDosDevice(const std::wstring& path) {
  if (startsWith(path, L"\\\\.\\")) return true;
  const std::wstring stem = deviceStemOf(path);
  return stem == L"CON" || stem == L"PRN" || stem == L"AUX" || stem == L"NUL" ||
         stem == L"CONIN$" || stem == L"CONOUT$" || isNumberedDevice(stem);
}

}  // namespace pcb::platform
