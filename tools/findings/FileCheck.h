#pragma once

#include <string>

namespace pcb::tool {

// How one file of a data set reads through the library's own reader.
enum class FileState {
  Ok,
  Missing,
  UnreadableImage,
  DecodeError,
  JsonError,
  RefusedVersion,
  PathTooLong,  // longer than the library's paths may be: it never looks
  // The readers pass the file, and the purpose call refuses it (see
  // DataSetCheck): the geometry derived from it would pass the budget, lie
  // too far outside the panel, or have no sensible scale; or the derivation
  // raised, or the load failed on it otherwise.
  RefusedGeometryBudget,
  RefusedBudget,  // an image whose header declares more pixels than the image budget
  RefusedCoordinateBound,
  RefusedScale,
  ConversionError,
  LoadFailed,
};

// "ok", "missing", "unreadable image", "decode error", "json error",
// "refused version", "path too long", "refused: geometry budget", "refused:
// budget", "refused:
// coordinate bound", "refused: scale", "conversion error", "load failed".
const char* fileStateName(FileState state);

struct FileVerdict {
  FileState state = FileState::Ok;
  std::string reason;   // why it is not ok, empty when ok or missing
  std::string keyPath;  // JSON pointer of the refused value of a JSON error, or empty
  // What the file holds when that is worth showing: the window count of a
  // window file, the version text of the version file; -1 / empty otherwise.
  long long windows = -1;
  std::string version;
};

// The path text of the file `name` (may start with a subfolder) of the data
// folder `folder` ('/' separated), with its subfolder joined as the library
// joins it.
std::string pathTextOf(const std::string& folder, const std::string& name);

// Reads the file `name` (may start with a subfolder, "Stage2/ccd0.json") of
// the data folder `folder` ('/' separated) with the reader the library uses
// for that file, and judges it. Never throws.
FileVerdict checkFile(const std::string& folder, const std::string& name);

// The verdict of a file that a purpose call which needs it has read and
// succeeded with: ok, with what the verdict shows of the file read as
// cheaply as it allows (a window file's count from the head of its stream,
// the small version file whole) instead of decoding it again; as checkFile
// where the head cannot be read so. Never throws.
FileVerdict soundReadVerdict(const std::string& folder, const std::string& name);

}  // namespace pcb::tool
