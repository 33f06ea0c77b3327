#pragma once

#include <cstdint>

#include "../platform/LibraryExport.h"
#include "OfflineDataInfo.h"

// What a purpose call hands to the client: for which camera and names, for
// which purpose, and the address of the loaded data set (an `OfflineData`).
//
// A reference owns nothing. A valid reference is registered with its data
// set, which sets `data` to null when it is destroyed, so a reference never
// points at freed memory; `info` and `type` stay readable.
//
// Copying, assigning or destroying a valid reference takes the data set's
// lock, so it waits while a purpose call of that data set is loading. Reading
// the data set through `data` takes no lock.
class PCBOfflineDataRef {
 public:
  enum Type : std::int32_t {
    None = 0,
    Classify = 1,
    Inspect = 2,
    TemporarilyInspect = 3,
    LearnStageOne = 4,
    LearnStageTwo = 5,
    LearnStageThree = 6,
    Debug = 7,
  };

  // Copies the arguments; does NOT register the new reference.
  PCBOFFLINEDATA_EXPORT PCBOfflineDataRef(const OfflineDataInfo& info, Type type, void* data);
  // Registers the copy when `data` is non-null.
  PCBOFFLINEDATA_EXPORT PCBOfflineDataRef(const PCBOfflineDataRef& other);
  // Moves the registration from the old data set to the other's.
  PCBOFFLINEDATA_EXPORT PCBOfflineDataRef& operator=(const PCBOfflineDataRef& other);
  // Unregisters when `data` is non-null.
  PCBOFFLINEDATA_EXPORT ~PCBOfflineDataRef();

  // True exactly when `data` is non-null.
  PCBOFFLINEDATA_EXPORT bool valid() const;

  OfflineDataInfo info;
  Type type;
  void* data;
};

// The purpose's name as its enumerator spells it ("Inspect"), for what a tool
// shows; null for a value outside the enumeration.
inline const char* referenceTypeName(PCBOfflineDataRef::Type type) {
  static const char* const kNames[] = {
      "None",          "Classify",      "Inspect",         "TemporarilyInspect",
      "LearnStageOne", "LearnStageTwo", "LearnStageThree", "Debug"};
  const auto index = static_cast<std::int32_t>(type);
  return index >= PCBOfflineDataRef::None && index <= PCBOfflineDataRef::Debug ? kNames[index]
                                                                               : nullptr;
}
