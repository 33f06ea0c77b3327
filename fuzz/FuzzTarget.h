#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "reference/DecodeResult.h"

// The entry point every fuzz target defines. libFuzzer calls it in the fuzz
// build; ReplayMain.cpp calls it for every file of a corpus in the others.
// It must not crash, hang, leak or read past `data` for any input; an
// exception that leaves it is a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// Any outcome of a decode is fine but a failure without a reason: its log
// line would name no cause.
inline void requireReason(const pcb::DecodeResult& result) {
  if (!result.ok() && result.reason().empty()) std::abort();
}
