#include "reference/ImageFile.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <exception>
#include <opencv2/imgcodecs.hpp>

#include "common/LoadLimits.h"
#include "platform/RegularFile.h"
#include "reference/GrayPngDecoder.h"
#include "reference/PngLayout.h"

namespace pcb {

namespace {

// The header chunk comes first: its length and type follow the signature,
// then width and height open its data.
constexpr std::size_t kChunkTypeOffset = png::kSignatureBytes + png::kChunkLengthBytes;
constexpr std::size_t kHeaderDataOffset = kChunkTypeOffset + png::kChunkTypeBytes;
constexpr std::size_t kHeaderEnd = kHeaderDataOffset + png::kHeightOffset + 4;

ImageRead failed(ImageReadStatus status, std::string reason, cv::Mat* image) {
  image->release();
  return {status, std::move(reason)};
}

ImageReadStatus statusOf(platform::ReadFault fault) {
  return fault == platform::ReadFault::Missing ? ImageReadStatus::Missing
                                               : ImageReadStatus::Unreadable;
}

// "41 Mpx" (millions, one decimal below ten), or the pixels themselves
// below a million: a count a reader takes in at a glance.
std::string pixelCountText(std::uint64_t pixels) {
  if (pixels < 1000000) return std::to_string(pixels) + " px";
  const double millions = static_cast<double>(pixels) / 1e6;
  char text[32];
  std::snprintf(text, sizeof text, millions < 10 ? "%.1f" : "%.0f", millions);
  std::string count = text;
  if (count.size() > 2 && count.compare(count.size() - 2, 2, ".0") == 0)
    count.resize(count.size() - 2);
  return count + " Mpx";
}

// A header may declare any size, and decoding allocates what it declares.
bool withinPixelBudget(const std::vector<std::uint8_t>& bytes, std::string* reason) {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  if (!pngDeclaredSize(bytes, &width, &height)) return true;  // the decoder decides
  const std::uint64_t pixels = std::uint64_t{width} * height;
  const std::uint64_t budget = loadLimits().maxImagePixels;
  if (pixels <= budget) return true;
  *reason = "declares " + std::to_string(width) + "x" + std::to_string(height) + " = " +
            pixelCountText(pixels) + ", above the image budget of " + pixelCountText(budget) +
            " (" + kMaxImagePixelsVariable + ")";
  return false;
}

}  // namespace

bool pngDeclaredSize(const std::vector<std::uint8_t>& bytes, std::uint32_t* width,
                     std::uint32_t* height) {
  if (bytes.size() < kHeaderEnd) return false;
  if (std::memcmp(bytes.data(), png::kSignature, png::kSignatureBytes) != 0) return false;
  if (std::memcmp(bytes.data() + kChunkTypeOffset, png::kHeaderType, png::kChunkTypeBytes) != 0) {
    return false;
  }
  *width = png::bigEndian32(bytes.data() + kHeaderDataOffset + png::kWidthOffset);
  *height = png::bigEndian32(bytes.data() + kHeaderDataOffset + png::kHeightOffset);
  return true;
}

bool decodeGrayscaleImage(const std::vector<std::uint8_t>& bytes, cv::Mat* image) {
  image->release();
  // The decoder refuses an empty buffer by raising and counts bytes in int.
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return false;
  // A plain gray PNG, the data set's own kind, decodes exactly and faster
  // without the image library; it reads everything else.
  if (decodeGrayPng(bytes.data(), bytes.size(), image)) return true;
  *image = cv::imdecode(cv::_InputArray(bytes.data(), static_cast<int>(bytes.size())),
                        cv::IMREAD_GRAYSCALE);
  return !image->empty();
}

ImageRead readImageFile(const std::string& pathText, cv::Mat* image, FileDigests* digests) {
  try {
    std::vector<std::uint8_t> bytes;
    // The decoders count bytes in int: a larger file can never decode, and
    // reading it whole first would only take its size in memory.
    const platform::FileRead read =
        platform::readRegularFile(pathText, &bytes, static_cast<std::uint64_t>(INT_MAX));
    if (!read.ok()) return failed(statusOf(read.fault), read.reason, image);
    if (digests != nullptr) digests->add(pathText, bytes);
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
