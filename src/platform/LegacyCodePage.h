#pragma once

// The station's legacy code page, GB2312, in which older station software
// names its files.

#include <string>

namespace pcb::platform {

// UTF-8 `text` in GB2312, characters it lacks and invalid input skipped: on
// POSIX systems through Boost.Locale (charset "gb2312"), whose
// invalid_charset_error is raised when the character set is missing; on
// Windows through code page 936 (GBK, a superset of GB2312), std::system_error
// when the code page is missing.
std::string utf8ToGb2312(const std::string& text);

// The second name a data file may go by when no file has its path text's
// name. Where file names are bytes, the path text's GB2312 form, as a file
// named in the legacy code page is stored. Windows stores every name in
// UTF-16, reached here through UTF-8, so a file keeps one name there; what
// differs is the path text of a caller that writes it in code page 936: read
// as that code page, in UTF-8. Empty when the text is no text of it.
std::string legacyPathText(const std::string& pathText);

}  // namespace pcb::platform
