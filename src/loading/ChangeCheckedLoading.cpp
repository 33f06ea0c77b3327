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

// A file rewritten or replaced while it was read may have given a mix of its
// old and new bytes, so it is read again, as the file now there. A writer
// that is done after one rewrite (a copy landing, a folder swapped in) costs
// a second read; one that keeps writing fails the load after the last.
constexpr int kReadsOfAChangingFile = 3;

enum class ReadOutcome { Read, ReaderFailed, KeptChanging };

// Runs the reader until a read finds the file with the key it had before
// that read, at most kReadsOfAChangingFile times; `keys` ends as the keys of
// the last read. Only the first read may take the content read ahead: it was
// read from the file the first key names.
ReadOutcome readUntilUnchanged(const char* pathText, LoadKeys* keys, LoadStamp* stamp,
                               FileReader reader, void* target, ReadAhead* ahead) {
  for (int read = 1;; ++read) {
    if (!runReader(pathText, keys->fileKey, stamp, reader, target, read == 1 ? ahead : nullptr)) {
      return ReadOutcome::ReaderFailed;
    }
    platform::FileStatus after;
    const bool queried = platform::queryFileStatus(pathText, &after);
    if (queried && platform::changeKeyOf(after) == keys->fileKey) return ReadOutcome::Read;
    if (read == kReadsOfAChangingFile || !queried || after.kind != platform::FileKind::Regular) {
      return ReadOutcome::KeptChanging;
    }
    *keys = loadKeysOf(pathText, after);
  }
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
  LoadKeys now = loadKeysOf(pathText, status);
  if (loadedAsNow(*stamp, now)) {
    log("file is alerady loaded");
    return true;
  }
  stamp->loaded = false;
  if (refusedBeforeReading(pathText, status)) {
    log("load failed");
    return false;
  }
  const ReadOutcome outcome = readUntilUnchanged(pathText, &now, stamp, reader, target, ahead);
  if (outcome != ReadOutcome::Read) {
    if (outcome == ReadOutcome::KeptChanging) {
      log(std::string("error: ") + pathText + " changed while it was read");
      stamp->loaded = false;
    }
    log("load failed");
    return false;
  }
  keepKeys(now, stamp);
  log("load success");
  return true;
}

bool stillAsRead(const LoadStamp& stamp) {
  if (!stamp.loaded) return true;
  platform::FileStatus status;
  if (!platform::queryFileStatus(stamp.path.c_str(), &status)) return false;
  return loadedAsNow(stamp, loadKeysOf(stamp.path, status));
}

}  // namespace pcb
