#include "common/LoadLimits.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "common/LogFile.h"
#include "scribbet/Scribbet.h"

namespace pcb {

namespace {

constexpr const char* kTag = "loadLimits";

// The value of the variable `name` as a budget; false (with `refusal` set)
// when it is set but no plain positive number.
bool parseBudget(const char* name, const char* text, std::uint64_t fallback, std::uint64_t* value,
                 std::string* refusal) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long parsed = std::strtoull(text, &end, 10);
  // Anything but a plain positive number keeps the default: a typo must not
  // switch a budget off.
  if (errno != 0 || *end != '\0' || parsed == 0 || *text == '-') {
    *refusal = std::string(name) + "=" + text + " is not a positive whole number, the default " +
               std::to_string(fallback) + " is used";
    return false;
  }
  *value = parsed;
  return true;
}

// Overrides `value` from the variable `name` when set; a value that does
// not parse is added to `refusals`.
void overrideFromEnvironment(const char* name, std::uint64_t* value,
                             std::vector<std::string>* refusals) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return;
  std::string refusal;
  if (!parseBudget(name, text, *value, value, &refusal)) refusals->push_back(refusal);
}

LoadLimits limitsFromEnvironment(std::vector<std::string>* refusals) {
  LoadLimits limits;
  overrideFromEnvironment(kMaxImagePixelsVariable, &limits.maxImagePixels, refusals);
  overrideFromEnvironment(kMaxJsonBytesVariable, &limits.maxJsonBytes, refusals);
  overrideFromEnvironment(kMaxGeometryBytesVariable, &limits.maxGeometryBytes, refusals);
  overrideFromEnvironment(kCoordinateBoundFactorVariable, &limits.coordinateBoundFactor, refusals);
  return limits;
}

// Read once; a variable that does not parse is said in the log then, as a
// budget silently left at its default would puzzle whoever set it.
LoadLimits limitsLoggingRefusals() {
  std::vector<std::string> refusals;
  const LoadLimits limits = limitsFromEnvironment(&refusals);
  for (const std::string& refusal : refusals) {
    Scribbet::put(kLogFile, kTag, "warning: " + refusal);
  }
  return limits;
}

struct LimitsInForce {
  std::mutex mutex;
  LoadLimits limits = limitsLoggingRefusals();
};

LimitsInForce& limitsInForce() {
  static LimitsInForce state;
  return state;
}

}  // namespace

std::vector<std::string> unusableLimitVariables() {
  std::vector<std::string> refusals;
  limitsFromEnvironment(&refusals);
  return refusals;
}

LoadLimits loadLimits() {
  LimitsInForce& state = limitsInForce();
  std::lock_guard<std::mutex> guard(state.mutex);
  return state.limits;
}

void setLoadLimits(const LoadLimits& limits) {
  LimitsInForce& state = limitsInForce();
  std::lock_guard<std::mutex> guard(state.mutex);
  state.limits = limits;
}

}  // namespace pcb
