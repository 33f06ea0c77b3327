#pragma once

#include <memory>

#include "PCBOfflineDataExport.h"
#include "api/PCBOfflineDataRef.h"
#include "platform/StandardLibraryAbi.h"

class PCBOfflineDataImpl;
struct OfflineData;

// Entry point of the library. A facade is bound to one data set, named by a
// root folder and two name levels; no file is touched at construction. Each
// purpose call loads, for one camera index, what that purpose needs and
// returns a reference through which the client reads the data set; on
// failure the reference is invalid (`type` None, `data` null) and the log
// "DebugMessage/Tarnwick.log" names the cause.
//
// Thread-safety: purpose calls on one facade's data set run one after the
// other; calls on different data sets run in parallel. A purpose call throws
// only when a file's last write time cannot be read after its status was, or
// when a reader raises something that is not a std::exception.
//
// REQUIRES (constructors): the three strings are NUL-terminated, not null.
class PCBOfflineData {
 public:
  PCBOFFLINEDATA_EXPORT PCBOfflineData(const char* rootFolder, const char* outerName,
                                       const char* innerName);
  PCBOFFLINEDATA_EXPORT ~PCBOfflineData();
  PCBOfflineData(const PCBOfflineData&) = delete;
  PCBOfflineData& operator=(const PCBOfflineData&) = delete;

  PCBOFFLINEDATA_EXPORT PCBOfflineDataRef getOfflineData4Classify(int ccdIndex);
  PCBOFFLINEDATA_EXPORT PCBOfflineDataRef getOfflineData4Inspect(int ccdIndex);
  // Loads "PCBOnlineSettings.json" of `onlineSettingsFolder` into the
  // temporary online settings; an empty folder makes this Inspect.
  PCBOFFLINEDATA_EXPORT PCBOfflineDataRef
  getOfflineData4TemporarilyInspect(int ccdIndex, const char* onlineSettingsFolder);
  PCBOFFLINEDATA_EXPORT PCBOfflineDataRef getOfflineData4Learn(int ccdIndex);
  PCBOFFLINEDATA_EXPORT PCBOfflineDataRef getOfflineData4Debug(int ccdIndex);

  std::shared_ptr<PCBOfflineDataImpl> impl;
};

// The learn stages two and three. Copies share one implementation object and
// so one data set and its change-check state.
class PCBOfflineData2 {
 public:
  PCBOFFLINEDATA_EXPORT PCBOfflineData2(const char* rootFolder, const char* outerName,
                                        const char* innerName);
  PCBOFFLINEDATA_EXPORT ~PCBOfflineData2();
  PCBOFFLINEDATA_EXPORT PCBOfflineData2(const PCBOfflineData2& other);
  PCBOFFLINEDATA_EXPORT PCBOfflineData2& operator=(const PCBOfflineData2& other);

  PCBOFFLINEDATA_EXPORT PCBOfflineDataRef getOfflineData4LearnStageTwo(int ccdIndex);
  PCBOFFLINEDATA_EXPORT PCBOfflineDataRef getOfflineData4LearnStageThree(int ccdIndex);

  std::shared_ptr<PCBOfflineDataImpl> impl;
};

// The data set a reference points at, read through "dataset/OfflineData.h";
// null for an invalid reference, also one whose data set is gone. Spares the
// client the cast of `data`.
inline const OfflineData* offlineDataOf(const PCBOfflineDataRef& ref) {
  return static_cast<const OfflineData*>(ref.data);
}
