#include "pictures/PngHeader.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace pcb::tool {

namespace {

constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::size_t kHeaderBytes = 24;  // signature, IHDR length and type, width, height
// PNG caps both sides at 2^31 - 1.
constexpr std::uint32_t kLargestSide = 0x7fffffffu;

std::uint32_t bigEndianAt(const unsigned char* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
         (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

}  // namespace

std::optional<cv::Size> pngSizeFromHeader(const std::string& path) {
  // Opening a FIFO would wait for a writer and a device may have effects:
  // only a regular file is read, anything else is left for the load to
  // refuse with its log line.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::array<unsigned char, kHeaderBytes> header{};
  if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) return std::nullopt;
  if (std::memcmp(header.data(), kSignature.data(), kSignature.size()) != 0 ||
      std::memcmp(header.data() + 12, "IHDR", 4) != 0) {
    return std::nullopt;
  }
  const std::uint32_t width = bigEndianAt(header.data() + 16);
  const std::uint32_t height = bigEndianAt(header.data() + 20);
  if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide) {
    return std::nullopt;
  }
  return cv::Size(static_cast<int>(width), static_cast<int>(height));
}

std::optional<cv::Size> panelSizeFromHeader(const std::string& referenceFolder) {
  return pngSizeFromHeader(referenceFolder + "/panel_image.png");
}

}  // namespace pcb::tool
