#include "loading/ImageAhead.h"

#include <exception>
#include <utility>

#include "common/LoadKeys.h"
#include "platform/FileStatus.h"

namespace pcb {

namespace {

// The status of a regular file at `pathText`; false for anything else.
bool regularFileStatus(const char* pathText, platform::FileStatus* status) {
  return platform::queryFileStatus(pathText, status) && status->kind == platform::FileKind::Regular;
}

// The change key of a regular file at `pathText`; false for anything else.
bool regularFileKey(const char* pathText, std::string* key) {
  platform::FileStatus status;
  if (!regularFileStatus(pathText, &status)) return false;
  *key = platform::changeKeyOf(status);
  return true;
}

}  // namespace

ImageAhead::~ImageAhead() { wait(); }

void ImageAhead::start(const std::string& pathText, Decode decode,
                       const LoadStamp& stamp) noexcept {
  try {
    platform::FileStatus status;
    if (!regularFileStatus(pathText.c_str(), &status)) return;
    // The keys the change check will find, so the step that would re-use its
    // image is not decoded ahead.
    LoadKeys now = loadKeysOf(pathText, status);
    if (loadedAsNow(stamp, now)) return;
    pathText_ = pathText;
    decode_ = decode;
    // The key just taken is the one before the decode: the thread need not
    // query the file again before it reads it.
    fileKey_ = std::move(now.fileKey);
    thread_ = std::thread([this] { decodeFile(); });
  } catch (const std::exception&) {
    // No thread (or no memory for the path): the step reads the file itself.
  }
}

void ImageAhead::decodeFile() noexcept {
  try {
    cv::Mat image;
    if (!decode_(pathText_.c_str(), &image).ok()) return;
    std::string after;
    // A file rewritten since its key was taken may have given a mix of two.
    if (!regularFileKey(pathText_.c_str(), &after) || after != fileKey_) return;
    image_ = std::move(image);
    decoded_ = true;
  } catch (...) {
    decoded_ = false;
    image_.release();
  }
}

void ImageAhead::wait() noexcept {
  if (thread_.joinable()) thread_.join();
}

bool ImageAhead::takeInto(const char* pathText, const std::string& fileKey, void* target) {
  wait();
  if (!decoded_ || pathText_ != pathText || fileKey_ != fileKey) return false;
  *static_cast<cv::Mat*>(target) = std::move(image_);
  decoded_ = false;
  return true;
}

}  // namespace pcb
