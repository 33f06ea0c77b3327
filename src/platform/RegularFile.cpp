/*
 * Holds the decisions and cause texts that the file readers share, so that a reader only makes the
 * system calls. A reader asks for a refusal before the open, turns a failed open into its final
 * cause, and asks again with the opened file's status. Each step answers with a FileRead, whose
 * default value means no objection.
 */
#include "platform/RegularFile.h"

#include "platform/ReadFaults.h"

namespace pcb::platform {

FileRead readFailure(ReadFault fault, std::string reason) {
  FileRead read;
  read.fault = fault;
  read.reason = std::move(reason);
  return read;
}

FileRead statusFailure(const FileStatus& status) {
  switch (status.error) {
    case StatusError::Missing:
      return readFailure(ReadFault::Missing, statusErrorText(status.error));
    case StatusError::PathTooLong:
      return readFailure(ReadFault::PathTooLong, statusErrorText(status.error));
    // No access, and a status that carries no error at all, also end here as CannotOpen.
    default:
      return readFailure(ReadFault::CannotOpen, statusErrorText(status.error));
  }
}

FileRead notRegularFailure(const FileStatus& status) {
  return readFailure(ReadFault::NotRegular,
                     std::string(kindText(status.kind)) + ", not a regular file");
}

FileRead tooLargeFailure(std::uint64_t size, std::uint64_t maxBytes) {
  return readFailure(ReadFault::TooLarge, std::to_string(size) + " bytes, above the budget of " +
                                              std::to_string(maxBytes) + " bytes");
}

FileRead refusalBeforeOpen(const std::string& pathText, PathStatusKnown known) {
  // The caller's query stands in for this one, which saves a status call per read.
  if (known == PathStatusKnown::Regular) return FileRead();
  FileStatus pathStatus;
  if (!queryFileStatus(pathText.c_str(), &pathStatus)) return statusFailure(pathStatus);
  if (pathStatus.kind != FileKind::Regular) return notRegularFailure(pathStatus);
  return FileRead();
}

FileRead failedOpen(const std::string& pathText, PathStatusKnown known, FileRead openFailed) {
  if (known == PathStatusKnown::Regular) {
    // Passing No forces the query that Regular would skip. If it finds a regular file after all,
    // the open's own failure stands.
    if (FileRead refused = refusalBeforeOpen(pathText, PathStatusKnown::No); !refused.ok()) {
      return refused;
    }
  }
  return openFailed;
}

FileRead refusalAfterOpen(const FileStatus& opened, std::uint64_t maxBytes) {
  // The kind comes first, so the size is compared only for a regular file; a size equal to the
  // budget passes.
  if (opened.kind != FileKind::Regular) return notRegularFailure(opened);
  const auto size = static_cast<std::uint64_t>(opened.size);
  if (size > maxBytes) return tooLargeFailure(size, maxBytes);
  return FileRead();
}

const char* statusErrorText(StatusError error) {
  switch (error) {
    case StatusError::Missing:
      return "no such file";
    case StatusError::PathTooLong:
      return "path too long";
    case StatusError::NoAccess:
      return "no access";
    case StatusError::None:
    case StatusError::Other:
      break;
  }
  return "cannot query the file status";
}

}  // namespace pcb::platform
