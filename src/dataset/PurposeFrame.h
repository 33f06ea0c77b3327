#pragma once

#include <functional>
#include <string>

#include "api/PCBOfflineDataRef.h"

class PCBOfflineDataImpl;

namespace pcb {

// What distinguishes one purpose call from another in the common frame.
struct PurposeCall {
  const char* tag;               // log tag of the purpose loader
  PCBOfflineDataRef::Type type;  // type of the reference on success
  // When set, logged under `tag` right after "start" (the temporary
  // inspection logs its folder string this way).
  const std::string* startDetail = nullptr;
};

// The frame every purpose loader runs in: logs "start", holds the data set's
// lock while it sets the camera index and runs `steps` (which stops at the
// first failing loader), then logs "success" and returns a registered
// reference of `call.type`, or logs "failed" and returns an invalid one.
// An exception from `steps` is logged under `call.tag` ("error: " and its
// text), releases the lock and leaves the call without a "success" or
// "failed" line.
PCBOfflineDataRef runPurpose(PCBOfflineDataImpl& impl, const PurposeCall& call, int ccdIndex,
                             const std::function<bool()>& steps);

}  // namespace pcb
