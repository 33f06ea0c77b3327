#pragma once

// Windows only: the wide path every file API of the Windows sources is given.

#include <string>

namespace pcb::platform {

enum class WidePathResult {
  Ok,
  NotUtf8,  // the text is no UTF-8, so no file can have its name
  TooLong,  // a name above 255 characters or a path above 32767
};

// The native form of the path text (NativePath.h) in UTF-16. A path of 260
// characters or more, past what the plain Win32 path functions take, is made
// absolute and given the "\\?\" prefix (or "\\?\UNC\" for a network path),
// which takes it to the file system's own limits; beyond those, TooLong.
WidePathResult toWidePath(const std::string& pathText, std::wstring* wide);

// UTF-8 `text` in UTF-16; false when it is no UTF-8.
bool utf8ToWide(const std::string& text, std::wstring* wide);

// The file name of a native wide path names a device of the Win32 name space
// (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with any extension), or the path is
// one of the device name space ("\\.\"); the name is then opened as that
// device wherever it stands, not as a file of its folder.
bool namesDosDevice(const std::wstring& path);

}  // namespace pcb::platform
