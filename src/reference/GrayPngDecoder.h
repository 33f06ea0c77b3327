#pragma once

#include <cstddef>
#include <cstdint>
#include <opencv2/core.hpp>

namespace pcb {

// An exact fast path for the one kind of PNG the data set is made of: 8-bit
// grayscale, not interlaced, holding nothing but its header, its image data
// and its end chunk, every CRC valid, the zlib stream ending exactly where the
// image data ends and declaring a window no distance can exceed. For such a
// file the pixels are the image library's grayscale reading of it, bit for
// bit. Anything else, and anything the image library might read differently
// (a colour, palette or 16-bit image, transparency, gamma or colour-space
// chunks, text, limits set in the environment, damage of any kind), is not
// handled: the caller then decodes with the image library as before.
//
// True when handled: `image` then holds a freshly allocated, continuous
// 8-bit one-channel matrix. False leaves `image` as it was. Never throws;
// pure and thread-safe.
bool decodeGrayPng(const std::uint8_t* bytes, std::size_t size, cv::Mat* image);

// Undoes the filter `filter` of one row of one byte per pixel: the byte to
// the left is the previous output byte, zero before the first; `prior` is the
// previous output row, zeros above the first. `out` may lie up to a row
// before `in` in the same storage (never after it): each input byte is read
// before any output byte at or past its place is written. False for a filter
// type PNG does not define.
bool unfilterRow(std::uint8_t filter, const std::uint8_t* in, const std::uint8_t* prior,
                 std::uint8_t* out, std::size_t width);

}  // namespace pcb
