#pragma once

#include <list>
#include <nlohmann/json.hpp>

#include "../common/LoadStamp.h"
#include "../loading/ReferenceSet.h"
#include "../loading/StationCalibration.h"
#include "../platform/LibraryExport.h"
#include "../platform/SlimLock.h"
#include "../platform/StandardLibraryAbi.h"
#include "../settings/LearnSettings.h"
#include "../settings/OnlineSettings.h"
#include "../settings/Stage1Result.h"
#include "../settings/Stage2Result.h"
#include "../settings/Stage3Result.h"

class PCBOfflineDataRef;

// The in-memory data set of one facade. Clients reach it from a reference
// through `offlineDataOf` ("api/PCBOfflineData.h") and read the members in
// place; the members, in this order and with these types, are part of the
// library's interface.
//
// Every member starts with its record's defaults and is filled in place by
// the purpose calls; nothing is ever reset. A member is current for a purpose
// only after a successful call of that purpose.
//
// Thread-safety: a purpose call holds `dataLock` for its whole load sequence;
// the registry operations take it briefly. Nothing locks the members for
// readers: a purpose call running at the same time may be overwriting them.
struct OfflineData {
  // Logs "OfflineData" with the library version, then reserves the
  // process-wide scratch arena on the first construction.
  PCBOFFLINEDATA_EXPORT OfflineData();
  // Orphans every registered reference (their `data` becomes null), logs
  // "~OfflineData", then destroys the members in reverse order.
  PCBOFFLINEDATA_EXPORT ~OfflineData();
  OfflineData(const OfflineData&) = delete;
  OfflineData& operator=(const OfflineData&) = delete;

  // Append / remove a reference's address. They take `dataLock` by trying
  // every 10 ms, so they wait while a purpose call is loading.
  // REQUIRES: the calling thread does not hold `dataLock`.
  PCBOFFLINEDATA_EXPORT void registerRef(PCBOfflineDataRef* ref);
  PCBOFFLINEDATA_EXPORT void unregisterRef(PCBOfflineDataRef* ref);

  // First member: a reference's data pointer is also the address of the lock
  // that guards its registration.
  pcb::platform::SlimLock dataLock;
  std::list<PCBOfflineDataRef*> refs;

  StationCalibration stationCalibration;   // ccdConfig follows the camera index
  ReferenceSet inspectReference;           // from the "Inspect" reference folder
  ReferenceSet learnReference;             // from the "Learn" reference folder
  Stamped<nlohmann::json> defectTypes;     // "defectTypeDescription.json"
  Stage1Result stage1Result;               // per camera
  Stage2Result stage2Result;               // per camera
  Stage3Result stage3Result;               // per camera
  OnlineSettings onlineSettings;           // of the settings folder
  OnlineSettings temporaryOnlineSettings;  // of the folder given to a temporary inspection
  LearnSettings learnSettings;
};
