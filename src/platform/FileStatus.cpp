#include "platform/FileStatus.h"

#include <charconv>

namespace pcb::platform {

namespace {

// Appends the decimal digits of `value` and then `separator` at `end`,
// before `limit`.
template <class Integer>
char* appendField(char* end, char* limit, Integer value, char separator) {
  // The room kept for the separator also keeps a failed conversion in bounds.
  char* const digitsEnd = std::to_chars(end, limit - 1, value).ptr;
  *digitsEnd = separator;
  return digitsEnd + 1;
}

}  // namespace

// Written into one buffer: every status query of a change check makes a
// key, and five number texts joined one by one cost more than the query's
// own work outside the kernel.
std::string changeKeyOf(const FileStatus& status) {
  // Five 64-bit numbers of at most 20 digits and a sign, each with its separator.
  char text[5 * 22];
  char* const limit = text + sizeof text;
  char* end = appendField(text, limit, status.size, '@');
  end = appendField(end, limit, status.modifiedSeconds, '.');
  end = appendField(end, limit, status.modifiedNanoseconds, '#');
  end = appendField(end, limit, status.device, ':');
  end = appendField(end, limit, status.inode, ';');
  return std::string(text, end);
}

const char* kindText(FileKind kind) {
  switch (kind) {
    case FileKind::Regular:
      return "a regular file";
    case FileKind::Directory:
      return "a directory";
    case FileKind::Fifo:
      return "a FIFO";
    case FileKind::Device:
      return "a device";
    case FileKind::Socket:
      return "a socket";
    case FileKind::ReparsePoint:
      return "a reparse point";
    case FileKind::Other:
      break;
  }
  return "not a regular file";
}

}  // namespace pcb::platform
