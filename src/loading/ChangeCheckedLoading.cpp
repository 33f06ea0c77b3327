#include "loading/ChangeCheckedLoading.h"

#include <boost/filesystem/operations.hpp>
#include <ctime>
#include <exception>

#include "platform/FileStatus.h"
#include "platform/NativePath.h"
#include "scribbet/Scribbet.h"

namespace pcb {

namespace {

constexpr const char* kTag = "loadWithLastWriteTimeChecking";

void log(const std::string& message) { Scribbet::put(kTag, message); }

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

std::int64_t lastWriteTimeOf(const char* pathText) {
  return static_cast<std::int64_t>(
      boost::filesystem::last_write_time(platform::toNativePath(pathText)));
}

std::string formatWriteTime(std::int64_t seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm local{};
  char text[80];
  if (localtime_r(&time, &local) == nullptr ||
      std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) == 0) {
    return "invalid time " + std::to_string(seconds);
  }
  return text;
}

bool loadWithLastWriteTimeChecking(const char* pathText, LoadStamp* stamp,
                                   FileReader reader, void* target) {
  log(std::string("start load ") + pathText);
  platform::FileStatus status;
  if (!platform::queryFileStatus(pathText, &status)) {
    log("warning: file is not exist");
    stamp->loaded = false;
    return false;
  }
  const std::string timeText = formatWriteTime(lastWriteTimeOf(pathText));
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
