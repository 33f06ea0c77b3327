#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace pcb::tool {

// The first `count` bytes of the record stream a byte-record image holds
// (the pixel bytes of an 8-bit gray, non-interlaced PNG, row after row),
// inflating and unfiltering only the rows that hold them: what a file the
// load has already decoded shows of itself at its start (a window file's
// count) without decoding it again. Checks no CRC and reads no further, so
// it never judges a file; nullopt for any other kind of PNG, or bytes that
// end or break before those bytes.
std::optional<std::vector<std::uint8_t>> byteRecordHead(const std::vector<std::uint8_t>& file,
                                                        std::size_t count);

}  // namespace pcb::tool
