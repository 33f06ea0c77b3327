// Built with the flags of pkg-config's PCBOfflineDataSample alone: writes a
// sample data set and loads it.
#include <cstdio>

#include "SampleDataSet.h"
#include "api/PCBOfflineData.h"
#include "dataset/OfflineData.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  pcb::writeSampleDataSet(argv[1], pcb::SampleOptions());
  PCBOfflineData loader(argv[1], "boardA", "top");
  const OfflineData* data = offlineDataOf(loader.getOfflineData4Classify(0));
  std::printf("%s\n", data == nullptr ? "not loaded" : "loaded");
  return 0;
}
