#pragma once

#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

// Reads back what the viewer units pack: base64, then zlib.
namespace viewer_test {

inline std::vector<unsigned char> fromBase64(const std::string& text) {
  static const std::string alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<unsigned char> out;
  unsigned value = 0;
  int bits = 0;
  for (const char c : text) {
    if (c == '=') break;
    value = (value << 6) | static_cast<unsigned>(alphabet.find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<unsigned char>((value >> bits) & 0xFF));
    }
  }
  return out;
}

inline std::vector<unsigned char> inflate(const std::vector<unsigned char>& packed,
                                          std::size_t size) {
  std::vector<unsigned char> out(size);
  uLongf outSize = static_cast<uLongf>(size);
  if (uncompress(out.data(), &outSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
      outSize != size) {
    return {};
  }
  return out;
}

// The packed array of `count` values of T; empty when it does not unpack to
// exactly that many.
template <typename T>
std::vector<T> unpackArray(const std::string& text, std::size_t count) {
  const std::vector<unsigned char> bytes = inflate(fromBase64(text), count * sizeof(T));
  std::vector<T> values(bytes.size() / sizeof(T));
  if (!bytes.empty()) std::memcpy(values.data(), bytes.data(), bytes.size());
  return values;
}

}  // namespace viewer_test
