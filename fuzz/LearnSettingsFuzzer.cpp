// The reader of the "PCBLearnSettings.json" document.

#include "FuzzTarget.h"
#include "JsonRecordFuzzing.h"
#include "settings/LearnSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzzJsonRecord<LearnSettings, pcb::readLearnSettings>(data, size);
}
