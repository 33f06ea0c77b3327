#pragma once

#include <opencv2/core/mat.hpp>
#include <string>
#include <thread>

#include "common/LoadStamp.h"
#include "loading/ChangeCheckedLoading.h"
#include "reference/ImageFile.h"

namespace pcb {

// One image file decoded on a helper thread of its own, for the change check
// of a later step to take.
class ImageAhead final : public ReadAhead {
 public:
  using Decode = ImageRead (*)(const char* pathText, cv::Mat* image);

  ImageAhead() = default;
  ImageAhead(const ImageAhead&) = delete;
  ImageAhead& operator=(const ImageAhead&) = delete;
  // Joins the helper thread.
  ~ImageAhead() override;

  // Starts decoding the file at `pathText` with `decode`, unless `stamp`
  // shows that very file loaded already (its step will not read it) or the
  // file is not there. Starts nothing when no thread can be started; the
  // step then decodes on its own. Call once.
  void start(const std::string& pathText, Decode decode, const LoadStamp& stamp) noexcept;

  bool takeInto(const char* pathText, const std::string& fileKey, void* target) override;

  // Waits until the decode, if one was started, has ended.
  void wait() noexcept;

 private:
  // The helper thread's part. Logs nothing, raises nothing.
  void decodeFile() noexcept;

  std::string pathText_;
  Decode decode_ = nullptr;
  std::thread thread_;
  // Taken by `start` before the helper thread begins; the decode counts only
  // when the file has it again after the read.
  std::string fileKey_;
  // Written by the helper thread only, and read only after it was joined.
  bool decoded_ = false;
  cv::Mat image_;
};

}  // namespace pcb
