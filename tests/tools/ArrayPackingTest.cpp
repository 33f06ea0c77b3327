/*
 * Checks base64 against fixed pairs of text, then checks base64 and packArray by decoding their
 * output with the test helpers and comparing it with the input.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PackedBytes.h"
#include "pictures/ArrayPacking.h"

namespace {

TEST(Base64Test, EncodesTheStandardVectorsWithPadding) {
  struct Case {
    std::string plain;
    std::string encoded;
  };
  // Lengths 0 to 6 meet each remainder modulo 3: one byte left over ends in two '=', two bytes in
  // one, none in no padding.
  const std::vector<Case> cases = {{"", ""},
                                   {"f", "Zg=="},
                                   {"fo", "Zm8="},
                                   {"foo", "Zm9v"},
                                   {"foob", "Zm9vYg=="},
                                   {"fooba", "Zm9vYmE="},
                                   {"foobar", "Zm9vYmFy"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.plain + "\"");
    EXPECT_EQ(c.encoded, pcb::tool::base64(reinterpret_cast<const unsigned char*>(c.plain.data()),
                                           c.plain.size()));
  }
}

TEST(Base64Test, EncodesEveryByteValue) {
  std::vector<unsigned char> bytes;
  // Counts down from 255 to 0. As 256 = 85 * 3 + 1, the last group holds a single byte.
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<unsigned char>(255 - i));
  EXPECT_EQ(bytes, viewer_test::fromBase64(pcb::tool::base64(bytes.data(), bytes.size())));
}

TEST(PackArrayTest, UnpacksToTheSameValues) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> values;
  };
  std::vector<std::int32_t> many;
  // Runs from -400000000 to 99999 * 7919 - 400000000 = 391892081, so both signs occur and the
  // product stays within a 32-bit int.
  for (int i = 0; i < 100000; ++i) many.push_back(i * 7919 - 400000000);
  const std::vector<Case> cases = {
      {"empty", {}}, {"one", {-1}}, {"extremes", {INT32_MIN, 0, INT32_MAX}}, {"many", many}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.values, viewer_test::unpackArray<std::int32_t>(pcb::tool::packArray(c.values),
                                                               c.values.size()));
  }
}

}  // namespace
