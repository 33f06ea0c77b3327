#pragma once

#include <string>

#include "api/PCBOfflineDataRef.h"

class PCBOfflineDataImpl;

namespace pcb {

// The purpose loaders behind the facades' purpose calls. Each runs its load
// sequence in the common purpose frame and returns the frame's reference.
PCBOfflineDataRef loadData4Classify(PCBOfflineDataImpl& impl, int ccdIndex);
PCBOfflineDataRef loadData4Inspect(PCBOfflineDataImpl& impl, int ccdIndex);
PCBOfflineDataRef loadData4TemporarilyInspect(PCBOfflineDataImpl& impl, int ccdIndex,
                                              const std::string& onlineSettingsFolder);
PCBOfflineDataRef loadData4LearnStageOne(PCBOfflineDataImpl& impl, int ccdIndex);
PCBOfflineDataRef loadData4LearnStageTwo(PCBOfflineDataImpl& impl, int ccdIndex);
PCBOfflineDataRef loadData4LearnStageThree(PCBOfflineDataImpl& impl, int ccdIndex);
PCBOfflineDataRef loadData4Debug(PCBOfflineDataImpl& impl, int ccdIndex);

}  // namespace pcb
