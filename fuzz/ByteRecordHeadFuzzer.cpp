// The head of a byte-record image against the whole decode: for any input,
// reading the head never crashes or reads past the input, and whenever the
// exact gray decoder takes the file, the head it gives is the start of the
// decoded pixels.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <opencv2/core.hpp>
#include <vector>

#include "FuzzTarget.h"
#include "findings/ByteRecordHead.h"
#include "reference/GrayPngDecoder.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "byte-record head: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> file(data, data + size);
  cv::Mat decoded;
  const bool whole = pcb::decodeGrayPng(data, size, &decoded);
  const std::size_t pixels = whole ? decoded.total() : 0;
  for (const std::size_t count : {std::size_t{4}, std::size_t{100}, pixels}) {
    const auto head = pcb::tool::byteRecordHead(file, count);
    if (head && head->size() != count) fail("a head of another length");
    if (!head || !whole || count > pixels) continue;
    if (std::memcmp(head->data(), decoded.data, count) != 0) fail("bytes differ from the decode");
  }
  return 0;
}
