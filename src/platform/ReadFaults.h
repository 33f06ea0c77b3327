#pragma once

// The failures of a data-file read as each system's source reports them, so
// that both give the same cause texts.

#include <string>

#include "platform/RegularFile.h"

namespace pcb::platform {

FileRead readFailure(ReadFault fault, std::string reason);

// The failure of a status query before the open, or of the open itself for
// the same causes: missing, path too long, anything else "cannot open".
FileRead statusFailure(const FileStatus& status);

// "<kind>, not a regular file".
FileRead notRegularFailure(const FileStatus& status);

// "<size> bytes, above the budget of <budget> bytes".
FileRead tooLargeFailure(std::uint64_t size, std::uint64_t maxBytes);

// What both systems refuse from the path's status before the open: a failed
// query, anything but a regular file. Ok when the file may be opened, at
// once when the caller's own query found a regular file.
FileRead refusalBeforeOpen(const std::string& pathText, PathStatusKnown known);

// The failure of an open that failed as `openFailed` says. An open made on
// the caller's word that the path named a regular file (PathStatusKnown::
// Regular) may have met something else put in its place since: the path's
// status then gives the refusal the query before the open would have given.
FileRead failedOpen(const std::string& pathText, PathStatusKnown known, FileRead openFailed);

// What both systems refuse from the opened file's status: anything but a
// regular file (the path was replaced since its query), or more than
// `maxBytes` bytes. Ok when the file may be read.
FileRead refusalAfterOpen(const FileStatus& opened, std::uint64_t maxBytes);

}  // namespace pcb::platform
