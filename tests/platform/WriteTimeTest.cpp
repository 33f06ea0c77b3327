#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <string>

#include "platform/WriteTime.h"
#include "support/ScopedEnvironment.h"

namespace pcb::platform {
namespace {

// A time zone for the object's life; the conversion reads TZ only when told.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) : zone_("TZ", zone) { ::tzset(); }
  ~ScopedTimeZone() { ::tzset(); }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  pcbtest::ScopedEnvironment zone_;
};

struct WriteTimeCase {
  const char* zone;
  std::int64_t seconds;
  const char* text;
};

TEST(FormatWriteTimeTest, FormatsLocalTimeAndNamesTimesItCannotConvert) {
  const WriteTimeCase cases[] = {
      {"UTC0", 0, "1970-01-01 00:00:00"},
      {"UTC0", 951782400, "2000-02-29 00:00:00"},
      {"UTC0", 1700000000, "2023-11-14 22:13:20"},
      // Local time, not UTC: nine hours east of it.
      {"JST-9", 0, "1970-01-01 09:00:00"},
      {"JST-9", 1700000000, "2023-11-15 07:13:20"},
  };
  for (const WriteTimeCase& c : cases) {
    const ScopedTimeZone zone(c.zone);
    EXPECT_EQ(formatWriteTime(c.seconds), c.text) << c.zone << " " << c.seconds;
  }
  EXPECT_EQ(formatWriteTime(INT64_MAX), "invalid time 9223372036854775807");
}

}  // namespace
}  // namespace pcb::platform
