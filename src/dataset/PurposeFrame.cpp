#include "dataset/PurposeFrame.h"

#include <exception>

#include "api/PCBOfflineDataImpl.h"
#include "common/LogFile.h"
#include "scribbet/Scribbet.h"

namespace pcb {

namespace {

// Runs the steps; what leaves them is logged under the purpose's tag before
// it goes on to the caller, who may never log it.
bool loggedSteps(const char* tag, const std::function<bool()>& steps) {
  try {
    return steps();
  } catch (const std::exception& error) {
    Scribbet::put(kLogFile, tag, std::string("error: ") + error.what());
    throw;
  } catch (...) {
    Scribbet::put(kLogFile, tag, "error: unknown exception");
    throw;
  }
}

}  // namespace

PCBOfflineDataRef runPurpose(PCBOfflineDataImpl& impl, const PurposeCall& call, int ccdIndex,
                             const std::function<bool()>& steps) {
  Scribbet::put(kLogFile, call.tag, "start");
  if (call.startDetail != nullptr) Scribbet::put(kLogFile, call.tag, *call.startDetail);
  OfflineDataInfo info;
  bool succeeded = false;
  {
    platform::SlimLockGuard guard(impl.data.dataLock, platform::SlimLockGuard::Wait::Blocking);
    impl.info.ccdIndex = ccdIndex;
    succeeded = loggedSteps(call.tag, steps);
    info = impl.info;
  }
  if (!succeeded) {
    Scribbet::put(kLogFile, call.tag, "failed");
    return PCBOfflineDataRef(info, PCBOfflineDataRef::None, nullptr);
  }
  // Registered before the "success" line and handed out as a copy, so the
  // caller's reference is registered exactly once when the temporary goes.
  PCBOfflineDataRef temporary(info, call.type, &impl.data);
  impl.data.registerRef(&temporary);
  Scribbet::put(kLogFile, call.tag, "success");
  return PCBOfflineDataRef(temporary);
}

}  // namespace pcb
