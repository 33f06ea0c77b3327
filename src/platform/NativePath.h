#pragma once

#include <string>

namespace pcb::platform {

// Path texts throughout the library use the station's separator form: every
// '/' doubled into two backslashes. This maps such a text to a path this file
// system understands: every run of backslashes becomes one '/'. Used only at
// the moment a file is opened or queried; stamps and log lines keep the text.
std::string toNativePath(const std::string& pathText);

}  // namespace pcb::platform
