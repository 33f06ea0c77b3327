/*
 * Implements both facades as thin shells over a shared implementation object. Construction fills
 * in its names and folder paths, and each purpose call passes that object with the camera index to
 * the matching loader, whose reference it returns unchanged.
 */
#include "api/PCBOfflineData.h"

#include "api/PCBOfflineDataImpl.h"
#include "dataset/PurposeLoaders.h"

namespace {

// Builds the implementation object first and hands it to `impl` before the
// strings are copied, so a failure while copying releases the partly built
// object through the shared pointer.
void buildImpl(std::shared_ptr<PCBOfflineDataImpl>& impl, const char* rootFolder,
               const char* outerName, const char* innerName) {
  impl.reset(new PCBOfflineDataImpl());
  const std::string root(rootFolder);
  const std::string outer(outerName);
  const std::string inner(innerName);
  impl->info.outerName = outer;
  impl->info.innerName = inner;
  impl->info.rootFolder = root;
  impl->folders = pcb::makeDataFolders(root, outer, inner);
}

}  // namespace

PCBOfflineData::PCBOfflineData(const char* rootFolder, const char* outerName,
                               const char* innerName) {
  // If this throws, the destructor body does not run, but `impl` is already constructed and is
  // still destroyed.
  buildImpl(impl, rootFolder, outerName, innerName);
}

// Gives up this facade's share only; since `impl` is public, a pointer copied from it keeps the
// data set alive.
PCBOfflineData::~PCBOfflineData() { impl.reset(); }

PCBOfflineDataRef PCBOfflineData::getOfflineData4Classify(int ccdIndex) {
  return pcb::loadData4Classify(*impl, ccdIndex);
}

PCBOfflineDataRef PCBOfflineData::getOfflineData4Inspect(int ccdIndex) {
  return pcb::loadData4Inspect(*impl, ccdIndex);
}

PCBOfflineDataRef PCBOfflineData::getOfflineData4TemporarilyInspect(
    int ccdIndex, const char* onlineSettingsFolder) {
  // The folder text is copied into a string here, so the pointer must not be null.
  return pcb::loadData4TemporarilyInspect(*impl, ccdIndex, std::string(onlineSettingsFolder));
}

PCBOfflineDataRef PCBOfflineData::getOfflineData4Learn(int ccdIndex) {
  // This is stage one; the later stages are reached through PCBOfflineData2.
  return pcb::loadData4LearnStageOne(*impl, ccdIndex);
}

PCBOfflineDataRef PCBOfflineData::getOfflineData4Debug(int ccdIndex) {
  return pcb::loadData4Debug(*impl, ccdIndex);
}

PCBOfflineData2::PCBOfflineData2(const char* rootFolder, const char* outerName,
                                 const char* innerName) {
  buildImpl(impl, rootFolder, outerName, innerName);
}

PCBOfflineData2::~PCBOfflineData2() { impl.reset(); }

PCBOfflineData2::PCBOfflineData2(const PCBOfflineData2& other) : impl(other.impl) {}

PCBOfflineData2& PCBOfflineData2::operator=(const PCBOfflineData2& other) {
  // May destroy the previous data set if this was its last share; assigning a facade to itself
  // changes nothing.
  impl = other.impl;
  return *this;
}

PCBOfflineDataRef PCBOfflineData2::getOfflineData4LearnStageTwo(int ccdIndex) {
  return pcb::loadData4LearnStageTwo(*impl, ccdIndex);
}

PCBOfflineDataRef PCBOfflineData2::getOfflineData4LearnStageThree(int ccdIndex) {
  return pcb::loadData4LearnStageThree(*impl, ccdIndex);
}
