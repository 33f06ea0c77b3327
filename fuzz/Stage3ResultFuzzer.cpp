// The reader of a "Stage3" result document.

#include "FuzzTarget.h"
#include "JsonRecordFuzzing.h"
#include "settings/Stage3Result.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzzJsonRecord<Stage3Result, pcb::readStage3Result>(data, size);
}
