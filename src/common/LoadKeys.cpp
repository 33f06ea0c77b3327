/*
 * Turns a file's status into comparable texts and matches them against the stamp of an earlier
 * read.
 */
#include "common/LoadKeys.h"

#include "platform/WriteTime.h"

namespace pcb {

LoadKeys loadKeysOf(const std::string& pathText, const platform::FileStatus& status) {
  return {pathText, platform::formatWriteTime(status.modifiedSeconds),
          platform::changeKeyOf(status)};
}

bool loadedAsNow(const LoadStamp& stamp, const LoadKeys& now) {
  // Testing `loaded` first makes a failed read count as changed, even when the stamp's old keys
  // still equal the current ones.
  return stamp.loaded && stamp.path == now.path && stamp.writeTime == now.writeTime &&
         stamp.fileKey == now.fileKey;
}

void keepKeys(const LoadKeys& keys, LoadStamp* stamp) {
  stamp->path = keys.path;
  stamp->writeTime = keys.writeTime;
  stamp->fileKey = keys.fileKey;
}

}  // namespace pcb
