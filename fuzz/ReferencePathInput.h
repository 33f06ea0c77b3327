#pragma once

// The input of the reference path target: the record streams of one
// reference set, joined by a four-byte separator in a fixed order. Missing
// streams are empty, extra ones are ignored, so every input means a set.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace pcbfuzz {

enum ReferenceStream { kPanelInfo, kStepInfo, kDrills, kHierarchy, kWindows, kStreamCount };

using Stream = std::vector<std::uint8_t>;
using ReferenceStreams = std::array<Stream, kStreamCount>;

constexpr std::array<std::uint8_t, 4> kStreamSeparator{0xB5, 0x3A, 0xC7, 0x01};

inline ReferenceStreams splitStreams(const std::uint8_t* data, std::size_t size) {
  ReferenceStreams streams;
  const std::uint8_t* const end = data + size;
  const std::uint8_t* start = data;
  for (Stream& stream : streams) {
    const std::uint8_t* next =
        std::search(start, end, kStreamSeparator.begin(), kStreamSeparator.end());
    stream.assign(start, next);
    if (next == end) break;
    start = next + kStreamSeparator.size();
  }
  return streams;
}

inline Stream joinStreams(const ReferenceStreams& streams) {
  Stream joined;
  for (std::size_t i = 0; i < streams.size(); ++i) {
    if (i > 0) joined.insert(joined.end(), kStreamSeparator.begin(), kStreamSeparator.end());
    joined.insert(joined.end(), streams[i].begin(), streams[i].end());
  }
  return joined;
}

}  // namespace pcbfuzz
