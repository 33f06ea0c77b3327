/*
 * Checks how a write time is turned into text, including one too large to convert.
 */
#include "platform/WriteTime.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace pcb::platform {
namespace {

TEST(FormatWriteTimeTest, FormatsLocalTimeAndNamesTimesItCannotConvert) {
  // Only the length is compared, because the text itself depends on the local time zone.
  EXPECT_EQ(formatWriteTime(0).size(), 19u);
  EXPECT_EQ(formatWriteTime(INT64_MAX), "invalid time 9223372036854775807");
}

}  // namespace
}  // namespace pcb::platform
