#pragma once

#include <memory>

#include "../platform/LibraryExport.h"
#include "../platform/StandardLibraryAbi.h"
#include "PCBOfflineDataRef.h"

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
// other; calls on different data sets run in parallel.
//
// Exceptions: a file that cannot be read or is refused (also for want of
// memory in its reader) fails the call with an invalid reference. A purpose
// call throws only
//  - boost::filesystem::filesystem_error when a file's last write time
//    cannot be read after its status was;
//  - what the geometry derivation of a reference set raises: cv::Exception
//    (a hierarchy transform that is not a one-channel 2x3 matrix, an empty
//    polygon in a list to be filled) and std::bad_alloc when the memory runs
//    out during it. The set is then not loaded and what was derived is
//    released; the next call derives it afresh;
//  - std::bad_alloc when the memory runs out in the call's own work outside
//    the readers and the derivation (its paths, lists and log lines);
//  - what a reader raises that is not a std::exception.
// Each is logged under the purpose's tag ("error: ...") before it leaves.
// The library never ends the host process: a parallel loop that cannot
// start its threads runs on those it has.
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
