// Built with the flags of pkg-config alone: loads a missing data set and
// says so.
#include <cstdio>

#include "api/PCBOfflineData.h"
#include "dataset/OfflineData.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  PCBOfflineData loader(argv[1], "boardA", "top");
  const OfflineData* data = offlineDataOf(loader.getOfflineData4Classify(0));
  std::printf("%s\n", data == nullptr ? "not loaded" : "loaded");
  return 0;
}
