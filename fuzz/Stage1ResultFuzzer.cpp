// The reader of a "Stage1" result document.

#include "FuzzTarget.h"
#include "JsonRecordFuzzing.h"
#include "settings/Stage1Result.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzzJsonRecord<Stage1Result, pcb::readStage1Result>(data, size);
}
