// Writes a sample data set with PCBOfflineData::Sample into the folder named
// on the command line, loads it for Inspect while a sink collects the call's
// lines, and reads it through the accessor. Prints "ok" and the number of
// collected lines, or the first thing that is wrong.
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "SampleDataSet.h"
#include "api/PCBOfflineData.h"
#include "api/Version.h"
#include "dataset/OfflineData.h"
#include "scribbet/Scribbet.h"

static_assert(PCB_OFFLINE_DATA_VERSION_MAJOR == 2, "a version 2 package");

namespace {

struct Collected {
  std::mutex mutex;
  std::vector<std::string> lines;
};

int fail(const char* what) {
  std::printf("%s\n", what);
  return 1;
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines) {
    if (l == line) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return fail("usage: package_client FOLDER");
  const std::string root = std::string(argv[1]) + "/aoi";
  pcb::SampleOptions options;
  options.cameras = 1;
  pcb::writeSampleDataSet(root, options);

  Collected collected;
  const int sink = Scribbet::addSink([&](const std::string& tag, const std::string& message) {
    std::lock_guard<std::mutex> guard(collected.mutex);
    collected.lines.push_back(tag + " " + message);
  });
  PCBOfflineData loader(root.c_str(), options.outerName.c_str(), options.innerName.c_str());
  const PCBOfflineDataRef ref = loader.getOfflineData4Inspect(0);
  Scribbet::removeSink(sink);

  const OfflineData* data = offlineDataOf(ref);
  if (data == nullptr) return fail("the sample data set did not load");
  if (data->inspectReference.geometry.windows.empty()) return fail("no windows");
  if (!contains(collected.lines, "loadData4TemporarilyInspect success")) {
    return fail("the sink missed lines");
  }

  PCBOfflineData missing((root + "/missing").c_str(), "a", "b");
  if (offlineDataOf(missing.getOfflineData4Classify(0)) != nullptr) {
    return fail("an invalid reference gave a data set");
  }
  std::printf("ok %zu\n", collected.lines.size());
  return 0;
}
