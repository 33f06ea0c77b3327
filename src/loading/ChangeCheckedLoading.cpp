#include "loading/ChangeCheckedLoading.h"

#include <exception>

#include "common/LoadKeys.h"
#include "common/LogFile.h"
#include "platform/FileStatus.h"
#include "scribbet/Scribbet.h"

namespace pcb {

namespace {

constexpr const char* kTag = "loadWithLastWriteTimeChecking";

void log(const std::string& message) { Scribbet::put(kLogFile, kTag, message); }

bool runReader(const char* pathText, const std::string& fileKey, LoadStamp* stamp,
               FileReader reader, void* target, ReadAhead* ahead) {
  if (ahead != nullptr && ahead->takeInto(pathText, fileKey, target)) {
    stamp->loaded = true;
    return true;
  }
  try {
    stamp->loaded = reader(pathText, target);
  } catch (const std::exception& error) {
    log(error.what());
    stamp->loaded = false;
  }
  return stamp->loaded;
}

// Logs why the file cannot be read at all; false when it can.
bool refusedBeforeReading(const char* pathText, const platform::FileStatus& status) {
  if (status.kind == platform::FileKind::Regular) return false;
  log(std::string("error: ") + pathText + " is " + platform::kindText(status.kind) +
      ", not a regular file");
  return true;
}

// True when the file still has the key it had before the read.
bool unchangedSince(const char* pathText, const std::string& keyBefore) {
  platform::FileStatus after;
  return platform::queryFileStatus(pathText, &after) && platform::changeKeyOf(after) == keyBefore;
}

}  // namespace

bool loadWithLastWriteTimeChecking(const char* pathText, LoadStamp* stamp, FileReader reader,
                                   void* target) {
  return loadWithLastWriteTimeChecking(pathText, stamp, reader, target, nullptr);
}

bool loadWithLastWriteTimeChecking(const char* pathText, LoadStamp* stamp, FileReader reader,
                                   void* target, ReadAhead* ahead) {
  log(std::string("start load ") + pathText);
  platform::FileStatus status;
  if (!platform::queryFileStatus(pathText, &status)) {
    log(status.error == platform::StatusError::PathTooLong ? "warning: path is too long"
                                                           : "warning: file is not exist");
    stamp->loaded = false;
    return false;
  }
  // The write time comes from the same status query as the key: a second
  // query per file would cost a warm call as much again.
  const LoadKeys now = loadKeysOf(pathText, status);
  if (loadedAsNow(*stamp, now)) {
    log("file is alerady loaded");
    return true;
  }
  stamp->loaded = false;
  if (refusedBeforeReading(pathText, status) ||
      !runReader(pathText, now.fileKey, stamp, reader, target, ahead)) {
    log("load failed");
    return false;
  }
  // A file rewritten or replaced while it was read may have given a mix of
  // its old and new bytes.
  if (!unchangedSince(pathText, now.fileKey)) {
    log(std::string("error: ") + pathText + " changed while it was read");
    stamp->loaded = false;
    log("load failed");
    return false;
  }
  keepKeys(now, stamp);
  log("load success");
  return true;
}

}  // namespace pcb
