#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace pcb::tool {

// Keeps what the library writes to the process's standard output while it
// lives off the tool's standard output: the geometry derivation prints its
// diagnostics there (a window id, "toNormal error 2"), and the tool promises
// that its standard output holds exactly one document (JSON, CSV, a PNG).
// The text is kept line by line for the document's "diagnostics" or, when no
// document takes it, for standard error at the end of the command. Only the
// outermost of nested diversions diverts. Nothing of the tool's own may be
// written to standard output meanwhile. Not for several threads at once.
// When no temporary file can be made, the text goes to standard error as it
// is written, and no line is kept.
class LibraryOutput {
 public:
  LibraryOutput();
  ~LibraryOutput();
  LibraryOutput(const LibraryOutput&) = delete;
  LibraryOutput& operator=(const LibraryOutput&) = delete;

 private:
  int saved_ = -1;        // the original descriptor, -1 when nothing was diverted
  void* file_ = nullptr;  // the temporary file the output went to, or null
};

// The lines kept so far, handed over once: a document that takes them owns them.
std::vector<std::string> takeLibraryDiagnostics();

// Writes the lines no document took, as the library wrote them.
void writeLeftoverDiagnostics(std::ostream& out);

}  // namespace pcb::tool
