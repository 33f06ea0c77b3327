#include "common/LoadKeys.h"

namespace pcb {

bool loadedAsNow(const LoadStamp& stamp, const LoadKeys& now) {
  return stamp.loaded && stamp.path == now.path && stamp.writeTime == now.writeTime &&
         stamp.fileKey == now.fileKey;
}

void keepKeys(const LoadKeys& keys, LoadStamp* stamp) {
  stamp->path = keys.path;
  stamp->writeTime = keys.writeTime;
  stamp->fileKey = keys.fileKey;
}

}  // namespace pcb
