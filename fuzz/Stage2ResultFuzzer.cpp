// The reader of a "Stage2" result document.

#include "FuzzTarget.h"
#include "JsonRecordFuzzing.h"
#include "settings/Stage2Result.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzzJsonRecord<Stage2Result, pcb::readStage2Result>(data, size);
}
