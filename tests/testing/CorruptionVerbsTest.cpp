/*
 * Pins down the functions that corrupt a byte stream for other tests, using one eight-byte stream.
 * The first test compares whole results, so a change to a neighbouring byte fails it too; the
 * second walks a table of places at and beyond the end, where the call must either pass or throw
 * std::out_of_range.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>

#include "testing/ByteRecordWriter.h"

namespace pcb {
namespace {

// At kFar - 1 a bounds check written as offset + 4 <= size would wrap round to 2 and wrongly pass.
constexpr std::size_t kFar = std::numeric_limits<std::size_t>::max();

// The values all differ, so a shifted or swapped byte shows in a comparison.
Bytes eightBytes() { return Bytes{1, 2, 3, 4, 5, 6, 7, 8}; }

TEST(CorruptionVerbsTest, ChangeOnlyWhatTheyName) {
  const Bytes stream = eightBytes();
  EXPECT_EQ(truncated(stream, 3), (Bytes{1, 2, 3}));
  EXPECT_EQ(truncated(stream, 8), stream);
  // The integer is written low byte first: 0x0a0b0c0d becomes 0d 0c 0b 0a.
  EXPECT_EQ(withI32At(stream, 4, 0x0a0b0c0d), (Bytes{1, 2, 3, 4, 0x0d, 0x0c, 0x0b, 0x0a}));
  EXPECT_EQ(withByteAt(stream, 7, 0xff), (Bytes{1, 2, 3, 4, 5, 6, 7, 0xff}));
}

// A verb asked to reach past the stream is a miscounted test: it must fail
// loudly instead of writing outside the copy or quietly shortening less.
TEST(CorruptionVerbsTest, RefusePlacesPastTheEnd) {
  struct Case {
    const char* name;
    std::function<Bytes(const Bytes&)> corrupt;
    bool fits;
  };
  const Case cases[] = {
      {"truncate to the whole length", [](const Bytes& s) { return truncated(s, 8); }, true},
      {"truncate to one more", [](const Bytes& s) { return truncated(s, 9); }, false},
      {"truncate to the largest length", [](const Bytes& s) { return truncated(s, kFar); }, false},
      {"i32 in the last four bytes", [](const Bytes& s) { return withI32At(s, 4, -1); }, true},
      {"i32 over the end", [](const Bytes& s) { return withI32At(s, 5, -1); }, false},
      {"i32 past the end", [](const Bytes& s) { return withI32At(s, 9, -1); }, false},
      {"i32 at a wrapping offset", [](const Bytes& s) { return withI32At(s, kFar - 1, -1); },
       false},
      {"byte at the last place", [](const Bytes& s) { return withByteAt(s, 7, 0); }, true},
      {"byte at the end", [](const Bytes& s) { return withByteAt(s, 8, 0); }, false},
      {"byte in an empty stream", [](const Bytes&) { return withByteAt(Bytes(), 0, 0); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.fits) {
      EXPECT_NO_THROW(c.corrupt(eightBytes()));
    } else {
      EXPECT_THROW(c.corrupt(eightBytes()), std::out_of_range);
    }
  }
}

}  // namespace
}  // namespace pcb
