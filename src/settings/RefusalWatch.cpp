/*
 * Stacks a thread's live watches through `outer_`, so they must end in reverse order; a refusal
 * reaches the innermost alone.
 */
#include "settings/RefusalWatch.h"

namespace pcb {

namespace {

thread_local RefusalWatch* watching = nullptr;

}  // namespace

RefusalWatch::RefusalWatch() : outer_(watching) { watching = this; }

RefusalWatch::~RefusalWatch() { watching = outer_; }

void noteRefusal(const nlohmann::json& value) noexcept {
  if (watching != nullptr) watching->refused_ = &value;
}

}  // namespace pcb
