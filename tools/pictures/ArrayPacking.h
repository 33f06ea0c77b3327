#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pcb::tool {

// Standard base64 with padding, for data URIs and for binary arrays in JSON.
std::string base64(const unsigned char* bytes, std::size_t size);

// The bytes compressed in the zlib format, then in base64: what a page
// unpacks with DecompressionStream("deflate") into a typed array. Throws
// std::runtime_error when the compressor fails.
std::string packBytes(const unsigned char* bytes, std::size_t size);

template <typename T>
std::string packArray(const std::vector<T>& values) {
  return packBytes(reinterpret_cast<const unsigned char*>(values.data()),
                   values.size() * sizeof(T));
}

}  // namespace pcb::tool
