/*
 * Turns a flat byte stream into scalars, points, strings, matrices and lists by moving one cursor
 * forward. The scalar reads all go through readBytes, which checks the length and advances the
 * cursor; the composite reads add their own checks on top. Those that can fail after consuming a
 * prefix remember their start and go back to it, so a failure at any depth leaves the cursor where
 * the outermost read began.
 */
#include "reference/ByteRecordReader.h"

#include <limits>

namespace pcb {

namespace {

// Scalars are copied as they lie in the buffer, so the host must share the
// stream's little-endian byte order.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "byte-record streams are little-endian");

// OpenCV packs depth and channel count into twelve bits; anything else is not
// a matrix type the library can create.
constexpr std::int32_t kMaxMatrixType = CV_DEPTH_MAX * CV_CN_MAX - 1;

}  // namespace

bool ByteRecordReader::readBytes(void* out, std::size_t n) {
  if (n > remaining()) return reject("truncated stream");
  // A null stream of size 0 is allowed, and memcpy must not be given a null pointer even for zero
  // bytes.
  if (n != 0) std::memcpy(out, data_ + position_, n);
  position_ += n;
  return true;
}

bool ByteRecordReader::readBool32(bool& out) {
  std::uint32_t word = 0;
  if (!readU32(word)) return false;
  out = word != 0;
  return true;
}

bool ByteRecordReader::readPoint2f(cv::Point2f& out) {
  // Checking the whole point first keeps the cursor still on failure: with 7 bytes left, x alone
  // would fit and be consumed before y failed.
  if (remaining() < layout::kPointBytes) return reject("truncated stream");
  cv::Point2f point;
  const bool ok = readF32(point.x) && readF32(point.y);
  out = point;
  return ok;
}

bool ByteRecordReader::readPoint(cv::Point& out) {
  if (remaining() < layout::kPointBytes) return reject("truncated stream");
  cv::Point point;
  const bool ok = readI32(point.x) && readI32(point.y);
  out = point;
  return ok;
}

bool ByteRecordReader::readBox(cv::Rect2f& out) {
  if (remaining() < layout::kBoxBytes) return reject("truncated stream");
  cv::Rect2f box;
  const bool ok = readF32(box.x) && readF32(box.y) && readF32(box.width) && readF32(box.height);
  out = box;
  return ok;
}

bool ByteRecordReader::readString(std::string& out) {
  const std::size_t start = position_;
  std::uint64_t length = 0;
  if (!readBytes(&length, layout::kStringLengthBytes)) return false;
  if (length > remaining()) {
    // The length prefix is already consumed here, so the cursor steps back over it.
    position_ = start;
    return reject("string runs past end");
  }
  out.assign(reinterpret_cast<const char*>(data_ + position_), static_cast<std::size_t>(length));
  position_ += static_cast<std::size_t>(length);
  return true;
}

bool ByteRecordReader::readMatrix(cv::Mat& out) {
  const std::size_t start = position_;
  std::int32_t type = 0;
  std::int32_t cols = 0;
  std::int32_t rows = 0;
  if (!readI32(type) || !readI32(cols) || !readI32(rows)) {
    position_ = start;
    return false;
  }
  auto refuse = [&](const char* reason) {
    position_ = start;
    return reject(reason);
  };
  if (type < 0 || type > kMaxMatrixType) return refuse("bad matrix type");
  if (rows < 0 || cols < 0) return refuse("negative matrix size");
  const std::size_t elementBytes = CV_ELEM_SIZE(type);
  const std::size_t cells = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
  // Dividing instead of multiplying keeps the test itself from wrapping; the cells != 0 part
  // avoids a division by zero, and an empty matrix then consumes just its 12-byte header.
  if (cells != 0 && elementBytes > std::numeric_limits<std::size_t>::max() / cells) {
    return refuse("matrix size overflow");
  }
  const std::size_t bytes = cells * elementBytes;
  if (bytes > remaining()) return refuse("matrix runs past end");
  out.release();
  out.create(rows, cols, type);
  if (bytes != 0) {
    std::memcpy(out.data, data_ + position_, bytes);
    position_ += bytes;
  }
  return true;
}

bool ByteRecordReader::readCount(std::size_t& count, std::size_t minElementBytes) {
  const std::size_t start = position_;
  std::int32_t value = 0;
  if (!readI32(value)) return false;
  if (value < 0) {
    position_ = start;
    return reject("negative count");
  }
  // The bytes left no longer include the count itself. With 20 left and elements of at least 8
  // bytes, a count of 2 passes and 3 is refused.
  if (static_cast<std::size_t>(value) > remaining() / minElementBytes) {
    position_ = start;
    return reject("count exceeds stream");
  }
  count = static_cast<std::size_t>(value);
  return true;
}

bool ByteRecordReader::readPolygons2i(std::vector<std::vector<cv::Point>>& out) {
  // An empty polygon still takes its own 4-byte count, which is therefore the least size of an
  // outer element.
  return readList(
      out, layout::kCountBytes, [](ByteRecordReader& r, std::vector<cv::Point>& polygon) {
        return r.readList(polygon, layout::kPointBytes,
                          [](ByteRecordReader& rr, cv::Point& p) { return rr.readPoint(p); });
      });
}

bool ByteRecordReader::readMatrices(std::vector<cv::Mat>& out) {
  return readList(out, layout::kMatrixHeaderBytes,
                  [](ByteRecordReader& r, cv::Mat& m) { return r.readMatrix(m); });
}

}  // namespace pcb
