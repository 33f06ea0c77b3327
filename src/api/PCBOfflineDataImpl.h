#pragma once

#include "api/DataFolders.h"
#include "api/OfflineDataInfo.h"
#include "dataset/OfflineData.h"
#include "loading/HeldReads.h"

// The implementation object behind a facade: the six data folders, the
// identity of the data, the data set and what its files read on every call
// were made from. Shared by copies of a PCBOfflineData2; destroyed with the
// last facade that shares it (the data set first, which orphans every
// reference).
class PCBOfflineDataImpl {
 public:
  pcb::DataFolders folders;
  // ccdIndex holds the index of the most recent purpose call.
  OfflineDataInfo info;
  OfflineData data;
  // What the members read on every call were made from (guarded by
  // `data.dataLock`, as the members are).
  pcb::HeldReads held;
};
