#pragma once

#include <cstdlib>
#include <string>

#include "support/SystemFiles.h"

namespace pcbtest {

// Sets an environment variable for the object's life, for this process and
// the children it starts, and restores the value before (or its absence), so
// that a variable the host set for the whole run still holds after the test.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    const char* before = std::getenv(name);
    hadValue_ = before != nullptr;
    if (hadValue_) before_ = before;
    setEnvironment(name, value);
  }
  ~ScopedEnvironment() {
    if (hadValue_) {
      setEnvironment(name_, before_);
    } else {
      unsetEnvironment(name_);
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
  std::string before_;
  bool hadValue_ = false;
};

}  // namespace pcbtest
