#include "dataset/OfflineData.h"

#include <algorithm>

#include "api/LogFile.h"
#include "api/PCBOfflineDataRef.h"
#include "dataset/ScratchArena.h"
#include "loading/JsonRelease.h"
#include "platform/Sleep.h"
#include "scribbet/Scribbet.h"

namespace {

constexpr const char* kLibraryVersion = "V2.19.10";

// Registry changes must not block the thread: they wait for a running load in
// short sleeps instead.
class PolledLock {
 public:
  explicit PolledLock(pcb::platform::SlimLock& lock) : lock_(lock) {
    while (!lock_.tryAcquire()) pcb::platform::sleepMilliseconds(10);
  }
  ~PolledLock() { lock_.release(); }
  PolledLock(const PolledLock&) = delete;
  PolledLock& operator=(const PolledLock&) = delete;

 private:
  pcb::platform::SlimLock& lock_;
};

}  // namespace

OfflineData::OfflineData() {
  Scribbet::put(pcb::kLogFile, "OfflineData", kLibraryVersion);
  pcb::scratchInit();
}

OfflineData::~OfflineData() {
  {
    PolledLock guard(dataLock);
    for (PCBOfflineDataRef* ref : refs) ref->data = nullptr;
  }
  Scribbet::put(pcb::kLogFile, "~OfflineData", "");
  // The JSON values go without the allocation their own destructors make.
  pcb::releaseJson(&defectTypes.value);
  pcb::releaseJson(&stationCalibration.ccdConfig);
  pcb::releaseJson(&stationCalibration.stationConfig);
}

void OfflineData::registerRef(PCBOfflineDataRef* ref) {
  PolledLock guard(dataLock);
  refs.push_back(ref);
}

void OfflineData::unregisterRef(PCBOfflineDataRef* ref) {
  PolledLock guard(dataLock);
  refs.remove(ref);
}
