/*
 * Holds the process-wide load budgets behind one mutex, handing out and taking in whole copies so
 * a reader never sees a half-changed set. The state is built on first use, by either the getter or
 * the setter, and that is when the environment is read. A later setLoadLimits replaces all four
 * budgets, environment overrides included.
 */
#include "common/LoadLimits.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace pcb {

namespace {

void overrideFromEnvironment(const char* name, std::uint64_t* value) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return;
  char* end = nullptr;
  // strtoull leaves errno alone on success, so a stale ERANGE would otherwise reject a good
  // number.
  errno = 0;
  const unsigned long long parsed = std::strtoull(text, &end, 10);
  // Anything but a plain positive number keeps the default: a typo must not
  // switch a budget off.
  if (errno != 0 || *end != '\0' || parsed == 0 || *text == '-') return;
  *value = parsed;
}

LoadLimits limitsFromEnvironment() {
  LoadLimits limits;
  overrideFromEnvironment("PCB_MAX_IMAGE_PIXELS", &limits.maxImagePixels);
  overrideFromEnvironment("PCB_MAX_JSON_BYTES", &limits.maxJsonBytes);
  overrideFromEnvironment("PCB_MAX_GEOMETRY_BYTES", &limits.maxGeometryBytes);
  overrideFromEnvironment("PCB_COORDINATE_BOUND_FACTOR", &limits.coordinateBoundFactor);
  return limits;
}

struct LimitsInForce {
  std::mutex mutex;
  LoadLimits limits = limitsFromEnvironment();
};

LimitsInForce& limitsInForce() {
  static LimitsInForce state;
  return state;
}

}  // namespace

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
