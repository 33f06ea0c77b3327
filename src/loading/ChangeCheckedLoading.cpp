#include "loading/ChangeCheckedLoading.h"

#include <exception>

#include "common/LogFile.h"
#include "platform/FileStatus.h"
#include "platform/WriteTime.h"
#include "scribbet/Scribbet.h"

namespace pcb {

namespace {

constexpr const char* kTag = "loadWithLastWriteTimeChecking";

void log(const std::string& message) { Scribbet::put(kLogFile, kTag, message); }

bool runReader(const char* pathText, LoadStamp* stamp, FileReader reader,
               void* target) {
  try {
    stamp->loaded = reader(pathText, target);
  } catch (const std::exception& error) {
    log(error.what());
    stamp->loaded = false;
  }
  return stamp->loaded;
}

}  // namespace

bool loadWithLastWriteTimeChecking(const char* pathText, LoadStamp* stamp,
                                   FileReader reader, void* target) {
  log(std::string("start load ") + pathText);
  platform::FileStatus status;
  if (!platform::queryFileStatus(pathText, &status)) {
    log("warning: file is not exist");
    stamp->loaded = false;
    return false;
  }
  const std::string timeText = platform::formatWriteTime(platform::lastWriteTimeOf(pathText));
  const bool unchanged = stamp->path == pathText && stamp->writeTime == timeText;
  if (unchanged && stamp->loaded) {
    log("file is alerady loaded");
    return true;
  }
  stamp->loaded = false;
  if (!runReader(pathText, stamp, reader, target)) {
    log("load failed");
    return false;
  }
  stamp->path = pathText;
  stamp->writeTime = timeText;
  log("load success");
  return true;
}

}  // namespace pcb
