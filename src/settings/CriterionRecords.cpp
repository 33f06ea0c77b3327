/*
 * Builds two default bands per list, 0 to 0.1 and 0.1 to 0.6, leaving length and area of deviation
 * bands unset.
 */
#include "settings/CriterionRecords.h"

namespace pcb {

std::vector<DeviationBand> defaultDeviationBands() {
  return {
      {{true, 0.0f}, {true, 0.1f}, {true, 0.03f}, {true, 0.25f}, {}, {}},
      {{true, 0.1f}, {true, 0.6f}, {true, 0.03f}, {true, 0.2f}, {}, {}},
  };
}

std::vector<RatioBand> defaultRatioBands() {
  return {
      {{true, 0.0f}, {true, 0.1f}, {true, 0.3f}},
      {{true, 0.1f}, {true, 0.6f}, {true, 0.2f}},
  };
}

}  // namespace pcb
