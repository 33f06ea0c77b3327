/*
 * Sets one limit variable at a time in the environment and checks the messages
 * unusableLimitVariables returns for it, which quote the rejected text and the default used
 * instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/LoadLimits.h"
#include "support/ScopedEnvironment.h"

namespace pcb {
namespace {

struct VariableCase {
  const char* name;
  std::string value;
  // Empty when the value is accepted, as for 1000000; otherwise the full message text.
  std::vector<std::string> unusable;
};

TEST(LoadLimitsTest, AVariableThatIsNoPositiveNumberIsNamedWithTheDefaultUsed) {
  const VariableCase cases[] = {
      {"PCB_MAX_IMAGE_PIXELS", "1000000", {}},
      {"PCB_MAX_IMAGE_PIXELS", "", {}},
      {"PCB_MAX_IMAGE_PIXELS",
       "abc",
       {"PCB_MAX_IMAGE_PIXELS=abc is not a positive whole number, the default 268435456 is used"}},
      {"PCB_MAX_JSON_BYTES",
       "0",
       {"PCB_MAX_JSON_BYTES=0 is not a positive whole number, the default 67108864 is used"}},
      {"PCB_MAX_GEOMETRY_BYTES",
       "-5",
       {"PCB_MAX_GEOMETRY_BYTES=-5 is not a positive whole number, the default 8589934592 is "
        "used"}},
      {"PCB_COORDINATE_BOUND_FACTOR",
       "8x",
       {"PCB_COORDINATE_BOUND_FACTOR=8x is not a positive whole number, the default 8 is used"}},
  };
  for (const VariableCase& c : cases) {
    // Named so that it lives until the iteration ends; an unnamed temporary would be gone before
    // the call below.
    const pcbtest::ScopedEnvironment variable(c.name, c.value);
    EXPECT_EQ(unusableLimitVariables(), c.unusable) << c.name << "=" << c.value;
  }
}

}  // namespace
}  // namespace pcb
