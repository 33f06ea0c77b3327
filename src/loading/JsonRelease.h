#pragma once

#include <nlohmann/json.hpp>

namespace pcb {

// Empties `value` (it becomes null) without allocating. The JSON library's
// own destruction first moves every child of a container onto a stack it
// allocates, as large as the container; destroyed in a destructor, a move
// assignment or while an exception unwinds, an allocation failure there ends
// the process. This walk keeps its way back in the values themselves.
void releaseJson(nlohmann::json* value) noexcept;

// Releases the value it guards with releaseJson on every way out.
class JsonRelease {
 public:
  explicit JsonRelease(nlohmann::json* value) : value_(value) {}
  ~JsonRelease() { releaseJson(value_); }
  JsonRelease(const JsonRelease&) = delete;
  JsonRelease& operator=(const JsonRelease&) = delete;

 private:
  nlohmann::json* value_;
};

}  // namespace pcb
