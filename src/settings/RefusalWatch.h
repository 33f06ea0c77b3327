#pragma once

#include <nlohmann/json.hpp>

namespace pcb {

// Where the settings and learn-result readers of one thread stop. A reader
// stops at the first value it refuses (a wrong JSON type, a container
// lacking a required key or element) by throwing; while a watch lives, the
// value it stopped at is kept, so a tool can name its key without probing
// the document. The readers pay for it only when they refuse.
class RefusalWatch {
 public:
  RefusalWatch();
  ~RefusalWatch();
  RefusalWatch(const RefusalWatch&) = delete;
  RefusalWatch& operator=(const RefusalWatch&) = delete;

  // The value of the last refusal on this thread since the watch began, or
  // null. It points into the document read and lives as long as it does.
  const nlohmann::json* refused() const { return refused_; }

 private:
  friend void noteRefusal(const nlohmann::json& value) noexcept;

  RefusalWatch* outer_;
  const nlohmann::json* refused_ = nullptr;
};

// Called by the readers just before they throw for `value`.
void noteRefusal(const nlohmann::json& value) noexcept;

}  // namespace pcb
