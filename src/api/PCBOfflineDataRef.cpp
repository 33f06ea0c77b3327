/*
 * Ties copied references to their data set by their own address, which is why copying registers
 * `this` and destruction unregisters it.
 */
#include "api/PCBOfflineDataRef.h"

#include "dataset/OfflineData.h"

namespace {

OfflineData* dataSetOf(void* data) { return static_cast<OfflineData*>(data); }

}  // namespace

PCBOfflineDataRef::PCBOfflineDataRef(const OfflineDataInfo& info, Type type, void* data)
    : info(info), type(type), data(data) {}

PCBOfflineDataRef::PCBOfflineDataRef(const PCBOfflineDataRef& other)
    : info(other.info), type(other.type), data(other.data) {
  if (data != nullptr) dataSetOf(data)->registerRef(this);
}

PCBOfflineDataRef& PCBOfflineDataRef::operator=(const PCBOfflineDataRef& other) {
  // Must precede the overwrite of `data`, since the old pointer leads to the data set holding this
  // registration. Self-assignment unregisters, then registers again.
  if (data != nullptr) dataSetOf(data)->unregisterRef(this);
  info = other.info;
  type = other.type;
  data = other.data;
  if (data != nullptr) dataSetOf(data)->registerRef(this);
  return *this;
}

PCBOfflineDataRef::~PCBOfflineDataRef() {
  if (data != nullptr) dataSetOf(data)->unregisterRef(this);
}

bool PCBOfflineDataRef::valid() const { return data != nullptr; }
