#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <opencv2/core.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "reference/ByteRecordLayout.h"

namespace pcb {

// Bounded, non-owning cursor over one record stream. Multi-byte values are
// little-endian and unaligned on the wire; they are copied out with memcpy.
//
// Every read checks the bytes left before it touches memory. A failed read
// returns false, leaves the position where it was and records a short reason
// (error()). Counts are checked against the bytes left before anything is
// sized, so no count can make a read allocate more than the stream could
// fill. Not thread-safe; one reader per stream and thread.
class ByteRecordReader {
 public:
  // REQUIRES: `data` points to `size` readable bytes (may be null when size is 0)
  // that outlive the reader.
  ByteRecordReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::size_t position() const { return position_; }
  std::size_t remaining() const { return size_ - position_; }
  // Reason of the last failed read; empty while every read succeeded.
  const char* error() const { return error_; }
  // Fails the stream for a rule of its format that the caller checks (a
  // nesting limit, say): records `reason` and returns false.
  [[nodiscard]] bool reject(const char* reason) {
    error_ = reason;
    return false;
  }

  [[nodiscard]] bool readBytes(void* out, std::size_t n);
  [[nodiscard]] bool readU8(std::uint8_t& out) { return readBytes(&out, 1); }
  [[nodiscard]] bool readI32(std::int32_t& out) { return readBytes(&out, 4); }
  [[nodiscard]] bool readU32(std::uint32_t& out) { return readBytes(&out, 4); }
  [[nodiscard]] bool readF32(float& out) { return readBytes(&out, 4); }
  [[nodiscard]] bool readBool32(bool& out);
  [[nodiscard]] bool readRaw8(std::array<std::uint8_t, 8>& out) { return readBytes(out.data(), 8); }
  [[nodiscard]] bool readRaw16(std::array<std::uint8_t, 16>& out) {
    return readBytes(out.data(), 16);
  }
  [[nodiscard]] bool readPoint2f(cv::Point2f& out);
  [[nodiscard]] bool readPoint(cv::Point& out);
  // A 16-byte box of four floats: x, y, width, height.
  [[nodiscard]] bool readBox(cv::Rect2f& out);
  // 8-byte length, then the bytes; replaces the content of `out`.
  [[nodiscard]] bool readString(std::string& out);
  // Type, cols, rows, then the rows. Releases `out` first, so storage shared
  // with an earlier copy of it is never overwritten.
  [[nodiscard]] bool readMatrix(cv::Mat& out);

  // A signed 32-bit count of elements that take at least `minElementBytes`
  // each on the wire (REQUIRES: minElementBytes >= 1). Fails on a negative
  // count and on one whose elements cannot fit in the bytes left.
  [[nodiscard]] bool readCount(std::size_t& count, std::size_t minElementBytes);

  // A count, then that many elements read by `readElement(reader, element)`.
  // `out` ends with exactly the streamed elements; after a failure its
  // content is unspecified and must not be used.
  template <class T, class A, class ReadElement>
  [[nodiscard]] bool readList(std::vector<T, A>& out, std::size_t minElementBytes,
                              ReadElement readElement);

  // A count, then that many fixed-size elements whose wire form is their
  // memory form, copied as one block.
  template <class T, class A>
  [[nodiscard]] bool readBlockList(std::vector<T, A>& out);

  // points2f: a list of float points, copied as one block: a point's wire
  // form, x then y, is its memory form.
  template <class A>
  [[nodiscard]] bool readPoints2f(std::vector<cv::Point2f, A>& out);
  // polygons2f: a list of points2f.
  template <class Polygons>
  [[nodiscard]] bool readPolygons2f(Polygons& out) {
    return readList(out, layout::kCountBytes,
                    [](ByteRecordReader& r, auto& points) { return r.readPoints2f(points); });
  }
  // polygonGroups2f: a list of polygons2f.
  template <class Groups>
  [[nodiscard]] bool readPolygonGroups2f(Groups& out) {
    return readList(out, layout::kCountBytes,
                    [](ByteRecordReader& r, auto& group) { return r.readPolygons2f(group); });
  }
  // words: a list of 32-bit words.
  template <class A>
  [[nodiscard]] bool readWords(std::vector<std::uint32_t, A>& out) {
    return readBlockList(out);
  }
  // polygons2i: a list of lists of integer points.
  [[nodiscard]] bool readPolygons2i(std::vector<std::vector<cv::Point>>& out);
  // matrices: a list of matrices.
  [[nodiscard]] bool readMatrices(std::vector<cv::Mat>& out);

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
  const char* error_ = "";
};

template <class T, class A, class ReadElement>
bool ByteRecordReader::readList(std::vector<T, A>& out, std::size_t minElementBytes,
                                ReadElement readElement) {
  const std::size_t start = position_;
  std::size_t count = 0;
  if (!readCount(count, minElementBytes)) return false;
  out.resize(count);
  for (T& element : out) {
    if (!readElement(*this, element)) {
      position_ = start;
      return false;
    }
  }
  return true;
}

template <class A>
bool ByteRecordReader::readPoints2f(std::vector<cv::Point2f, A>& out) {
  static_assert(sizeof(cv::Point2f) == layout::kPointBytes, "a point is two floats back to back");
  const std::size_t start = position_;
  std::size_t count = 0;
  if (!readCount(count, layout::kPointBytes)) return false;
  out.resize(count);
  if (count != 0 && !readBytes(static_cast<void*>(out.data()), count * layout::kPointBytes)) {
    position_ = start;
    return false;
  }
  return true;
}

template <class T, class A>
bool ByteRecordReader::readBlockList(std::vector<T, A>& out) {
  static_assert(std::is_trivially_copyable<T>::value, "block lists are copied bytewise");
  const std::size_t start = position_;
  std::size_t count = 0;
  if (!readCount(count, sizeof(T))) return false;
  out.resize(count);
  if (count != 0 && !readBytes(out.data(), count * sizeof(T))) {
    position_ = start;
    return false;
  }
  return true;
}

}  // namespace pcb
