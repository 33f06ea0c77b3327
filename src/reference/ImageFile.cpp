#include "reference/ImageFile.h"

#include <climits>
#include <cstring>
#include <exception>
#include <opencv2/imgcodecs.hpp>

#include "common/LoadLimits.h"
#include "platform/RegularFile.h"

namespace pcb {

namespace {

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kChunkTypeOffset = 12;  // signature, chunk length
constexpr std::size_t kSizeOffset = 16;       // then "IHDR"
constexpr std::size_t kHeaderEnd = kSizeOffset + 8;

std::uint32_t bigEndianAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(bytes[offset]) << 24 |
         static_cast<std::uint32_t>(bytes[offset + 1]) << 16 |
         static_cast<std::uint32_t>(bytes[offset + 2]) << 8 |
         static_cast<std::uint32_t>(bytes[offset + 3]);
}

ImageRead failed(ImageReadStatus status, std::string reason, cv::Mat* image) {
  image->release();
  return {status, std::move(reason)};
}

ImageReadStatus statusOf(platform::ReadFault fault) {
  return fault == platform::ReadFault::Missing ? ImageReadStatus::Missing
                                               : ImageReadStatus::Unreadable;
}

// Width and height a PNG's header declares; false for bytes that do not
// start like a PNG with its header chunk.
bool pngDeclaredSize(const std::vector<std::uint8_t>& bytes, std::uint32_t* width,
                     std::uint32_t* height) {
  if (bytes.size() < kHeaderEnd) return false;
  if (std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) != 0) return false;
  if (std::memcmp(bytes.data() + kChunkTypeOffset, "IHDR", 4) != 0) return false;
  *width = bigEndianAt(bytes, kSizeOffset);
  *height = bigEndianAt(bytes, kSizeOffset + 4);
  return true;
}

// A header may declare any size, and decoding allocates what it declares.
bool withinPixelBudget(const std::vector<std::uint8_t>& bytes, std::string* reason) {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  if (!pngDeclaredSize(bytes, &width, &height)) return true;  // the decoder decides
  const std::uint64_t pixels = std::uint64_t{width} * height;
  const std::uint64_t budget = loadLimits().maxImagePixels;
  if (pixels <= budget) return true;
  *reason = "header declares " + std::to_string(width) + "x" + std::to_string(height) +
            " pixels, above the image budget of " + std::to_string(budget);
  return false;
}

}  // namespace

bool decodeGrayscaleImage(const std::vector<std::uint8_t>& bytes, cv::Mat* image) {
  image->release();
  // The decoder refuses an empty buffer by raising and counts bytes in int.
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return false;
  *image = cv::imdecode(cv::_InputArray(bytes.data(), static_cast<int>(bytes.size())),
                        cv::IMREAD_GRAYSCALE);
  return !image->empty();
}

ImageRead readImageFile(const std::string& pathText, cv::Mat* image) {
  try {
    std::vector<std::uint8_t> bytes;
    const platform::FileRead read = platform::readRegularFile(pathText, &bytes);
    if (!read.ok()) return failed(statusOf(read.fault), read.reason, image);
    std::string reason;
    if (!withinPixelBudget(bytes, &reason)) {
      return failed(ImageReadStatus::OverBudget, reason, image);
    }
    if (!decodeGrayscaleImage(bytes, image)) {
      return failed(ImageReadStatus::Undecodable, "not a readable image", image);
    }
    return {};
  } catch (const std::exception& error) {
    return failed(ImageReadStatus::Undecodable,
                  std::string("not a readable image: ") + error.what(), image);
  }
}

}  // namespace pcb
