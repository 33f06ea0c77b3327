#include "pictures/ArrayPacking.h"

#include <zlib.h>

#include <stdexcept>

namespace pcb::tool {

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

std::string base64(const unsigned char* bytes, std::size_t size) {
  std::string out;
  out.reserve((size + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= size; i += 3) {
    const unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  if (i < size) {
    const bool two = i + 1 < size;
    const unsigned v = (bytes[i] << 16) | (two ? bytes[i + 1] << 8 : 0);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += two ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string packBytes(const unsigned char* bytes, std::size_t size) {
  uLongf packedSize = compressBound(static_cast<uLong>(size));
  std::vector<unsigned char> packed(packedSize);
  if (compress2(packed.data(), &packedSize, bytes, static_cast<uLong>(size), 6) != Z_OK) {
    throw std::runtime_error("cannot compress " + std::to_string(size) + " bytes of viewer data");
  }
  return base64(packed.data(), packedSize);
}

}  // namespace pcb::tool
