// The reader of the "PCBOnlineSettings.json" document.

#include "FuzzTarget.h"
#include "JsonRecordFuzzing.h"
#include "settings/OnlineSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzzJsonRecord<OnlineSettings, pcb::readOnlineSettings>(data, size);
}
