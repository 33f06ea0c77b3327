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
// `count` bytes at `pixels` and zeros after them, as a PNG file holding the
// very bytes the image library's PNG writer makes of it by default (libpng
// over zlib: every row filtered with the difference to its left neighbour,
// the fastest level, runs only, the image data in chunks of 8 KiB), so that
// the sample's files are what a station's writer gives. Reads the pixels in
// place, a row at a time. Thread-safe.
//
// Throws std::invalid_argument for an empty size or more bytes than it
// holds, std::bad_alloc when zlib finds no memory, std::runtime_error when
// it fails otherwise.
EncodedFile encodeGrayPng(const std::uint8_t* pixels, std::size_t count, cv::Size size);

}  // namespace pcb
