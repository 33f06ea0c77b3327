#pragma once

#include <string>

namespace pcbbench {

enum class SampleSize { Small, Medium, Large };

// The facade strings of one generated data set and what it holds.
struct SampleSet {
  std::string name;  // "small", "medium", "large"
  std::string root;
  std::string outer;
  std::string inner;
  std::string inspectFolder;  // the "Inspect" reference folder, '/' separated
  int scale = 0;              // the generator's scale
};

// The data set of `size`, generated on first use under the bench folder and
// reused by every later call. The bench folder is $PCB_BENCH_DATA when set
// (a set found there complete is reused across runs), else a temporary
// folder removed at exit. Not thread-safe; call from the benchmark thread.
const SampleSet& sampleSet(SampleSize size);

// "small", "medium" or "large".
std::string sampleName(SampleSize size);

// The folder the sets live in.
std::string benchFolderPath();

// A fresh, empty folder `name` under the bench folder, for the log of the
// benchmarks.
std::string workFolder(const std::string& name);

// Native path of the Inspect reference folder's file `name`.
std::string inspectFile(const SampleSet& set, const std::string& name);

}  // namespace pcbbench
