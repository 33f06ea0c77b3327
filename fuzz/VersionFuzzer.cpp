// The version stream, and the version rule applied to whatever text it gave.

#include <string>

#include "FuzzTarget.h"
#include "reference/VersionFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string versionText = "0.0.0";
  requireReason(pcb::decodeVersionStream(data, size, &versionText));
  pcb::compareVersion(versionText);
  // The rule also reads texts that no stream produces.
  pcb::compareVersion(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
