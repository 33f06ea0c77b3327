#pragma once

#include "common/LoadLimits.h"

namespace pcbtest {

// Sets the load budgets for the object's life and restores the ones before,
// so that a test's budgets never reach the tests after it.
class ScopedLoadLimits {
 public:
  explicit ScopedLoadLimits(const pcb::LoadLimits& limits) : saved_(pcb::loadLimits()) {
    pcb::setLoadLimits(limits);
  }
  ~ScopedLoadLimits() { pcb::setLoadLimits(saved_); }
  ScopedLoadLimits(const ScopedLoadLimits&) = delete;
  ScopedLoadLimits& operator=(const ScopedLoadLimits&) = delete;

 private:
  pcb::LoadLimits saved_;
};

}  // namespace pcbtest
