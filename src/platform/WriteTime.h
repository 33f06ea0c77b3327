#pragma once

// The last write time of a file and its text, beside the file status query:
// the change check keys every file on them.

#include <cstdint>
#include <string>

namespace pcb::platform {

// Last write time in whole seconds since the epoch. `pathText` is a library
// path text. Throws boost::filesystem::filesystem_error (std::system_error on
// Windows, which has no Boost) when it cannot be queried.
std::int64_t lastWriteTimeOf(const char* pathText);

// `seconds` as "%Y-%m-%d %H:%M:%S" in local time. A time that the local-time
// conversion rejects gives "invalid time " followed by the decimal seconds, a
// text that can never equal a formatted time.
std::string formatWriteTime(std::int64_t seconds);

}  // namespace pcb::platform
