#include "dataset/OfflineData.h"

#include <algorithm>

#include "api/PCBOfflineDataRef.h"
#include "common/LogFile.h"
#include "common/ScratchArena.h"
#include "loading/JsonRelease.h"
#include "scribbet/Scribbet.h"

namespace {

constexpr const char* kLibraryVersion = "V2.19.10";

// Registry changes must not block the thread: they wait for a running load in
// short sleeps instead.
pcb::platform::SlimLockGuard pollLock(pcb::platform::SlimLock& lock) {
  return pcb::platform::SlimLockGuard(lock, pcb::platform::SlimLockGuard::Wait::Polling);
}

}  // namespace

OfflineData::OfflineData() {
  Scribbet::put(pcb::kLogFile, "OfflineData", kLibraryVersion);
  pcb::scratchInit();
}

OfflineData::~OfflineData() {
  {
    const auto guard = pollLock(dataLock);
    for (PCBOfflineDataRef* ref : refs) ref->data = nullptr;
  }
  Scribbet::put(pcb::kLogFile, "~OfflineData", "");
  // The JSON values go without the allocation their own destructors make.
  pcb::releaseJson(&defectTypes.value);
  pcb::releaseJson(&stationCalibration.ccdConfig);
  pcb::releaseJson(&stationCalibration.stationConfig);
}

void OfflineData::registerRef(PCBOfflineDataRef* ref) {
  const auto guard = pollLock(dataLock);
  refs.push_back(ref);
}

void OfflineData::unregisterRef(PCBOfflineDataRef* ref) {
  const auto guard = pollLock(dataLock);
  refs.remove(ref);
}
