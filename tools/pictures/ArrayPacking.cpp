/*
 * Turns raw bytes into text that can sit inside a page. packBytes compresses into a buffer of its
 * own and passes just the part the compressor filled to base64, which can equally be called alone.
 * Neither keeps state between calls.
 */
#include "pictures/ArrayPacking.h"

#include <libdeflate.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace pcb::tool {

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

std::string base64(const unsigned char* bytes, std::size_t size) {
  std::string out;
  // Four characters for each started group of three: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((size + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= size; i += 3) {
    const unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One byte left over gives two characters and "==", two bytes give three and "=".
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
  // libdeflate packs as tightly as zlib at the same level in a third of its
  // time; the page's packed arrays are most of what its data costs.
  constexpr int kLevel = 6;
  const std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> compressor(
      libdeflate_alloc_compressor(kLevel), libdeflate_free_compressor);
  const auto failure = [size] {
    return std::runtime_error("cannot compress " + std::to_string(size) + " bytes of viewer data");
  };
  if (!compressor) throw failure();
  // The bound covers the worst case for this size, so a result of 0 below means failure, not a
  // full buffer.
  std::vector<unsigned char> packed(libdeflate_zlib_compress_bound(compressor.get(), size));
  const std::size_t packedSize =
      libdeflate_zlib_compress(compressor.get(), bytes, size, packed.data(), packed.size());
  if (packedSize == 0) throw failure();
  return base64(packed.data(), packedSize);
}

}  // namespace pcb::tool
