#include "platform/FileStatus.h"

namespace pcb::platform {

std::string changeKeyOf(const FileStatus& status) {
  return std::to_string(status.size) + "@" + std::to_string(status.modifiedSeconds) + "." +
         std::to_string(status.modifiedNanoseconds) + "#" + std::to_string(status.device) + ":" +
         std::to_string(status.inode) + ";";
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
