#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <opencv2/core/types.hpp>

namespace pcb {

// The bytes of an encoded file.
struct EncodedFile {
  std::unique_ptr<std::uint8_t[]> bytes;
  std::size_t size = 0;
};

// The 8-bit grayscale image of `size` whose pixels, row after row, are the
// `count` bytes at `pixels` and zeros after them, as a PNG file encoded the
// way a station's image library writes one by default: every row filtered
// with the difference to its left neighbour, the fastest deflate level, the
// image data in chunks of 8 KiB. The bytes depend on the pixels alone.
// Thread-safe.
//
// Throws std::invalid_argument for an empty size or more bytes than it
// holds, std::bad_alloc when no buffer is left.
EncodedFile encodeGrayPng(const std::uint8_t* pixels, std::size_t count, cv::Size size);

}  // namespace pcb
