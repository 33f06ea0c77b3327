#pragma once

#include <string>

namespace pcb::platform {

// Path texts throughout the library use the station's separator form: every
// '/' doubled into two backslashes. This maps such a text to a path this file
// system understands: on POSIX systems every run of backslashes becomes one
// '/'; on Windows every run of backslashes and slashes becomes one backslash,
// except a leading run of two or more, which stays the two backslashes that
// open a network path. Used only at the moment a file is opened or queried;
// stamps and log lines keep the text.
std::string toNativePath(const std::string& pathText);

}  // namespace pcb::platform
