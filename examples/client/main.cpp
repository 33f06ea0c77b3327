// Loads the learn stage two result of camera 0 from the data set named on
// the command line and prints whether it loaded.
#include <cstdio>

#include "api/PCBOfflineData.h"
#include "dataset/OfflineData.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: client ROOT OUTER INNER\n");
    return 2;
  }
  PCBOfflineData2 loader(argv[1], argv[2], argv[3]);
  const PCBOfflineDataRef ref = loader.getOfflineData4LearnStageTwo(0);
  const OfflineData* data = offlineDataOf(ref);
  if (data == nullptr) {
    std::printf("not loaded\n");
    return 1;
  }
  std::printf("stage one state %d\n", data->stage1Result.state);
  return 0;
}
