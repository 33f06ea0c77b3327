// check's refused-key probe over arbitrary JSON: the first byte picks the
// reader (online and learn settings, the three learn stages), the rest is
// the document. The probe must name a value the document holds, give the
// same key on a copy as in place, and leave the document as it was.

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

#include "FuzzTarget.h"
#include "findings/JsonKeyProbe.h"
#include "settings/LearnSettings.h"
#include "settings/OnlineSettings.h"
#include "settings/Stage1Result.h"
#include "settings/Stage2Result.h"
#include "settings/Stage3Result.h"

namespace {

using nlohmann::json;

pcb::tool::DocumentReader readerPicked(std::uint8_t choice) {
  switch (choice % 5) {
    case 0:
      return pcb::tool::recordReader<OnlineSettings, pcb::readOnlineSettings>();
    case 1:
      return pcb::tool::recordReader<LearnSettings, pcb::readLearnSettings>();
    case 2:
      return pcb::tool::recordReader<Stage1Result, pcb::readStage1Result>();
    case 3:
      return pcb::tool::recordReader<Stage2Result, pcb::readStage2Result>();
    default:
      return pcb::tool::recordReader<Stage3Result, pcb::readStage3Result>();
  }
}

// The document as the JSON file reader parses a file, or nothing.
std::optional<json> parsed(const std::uint8_t* data, std::size_t size) {
  std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
  json document;
  try {
    stream >> document;
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return document;
}

constexpr std::size_t kMaxComparedSize = 1 << 14;

void require(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::optional<json> document = parsed(data + 1, size - 1);
  if (!document) return 0;
  const pcb::tool::DocumentReader read = readerPicked(data[0]);
  const std::optional<std::string> onCopy = pcb::tool::refusedKeyPath(*document, read);
  // A copy recurses once per level: a small input nests shallow enough.
  if (size > kMaxComparedSize) return 0;
  json probed = *document;
  const std::optional<std::string> inPlace = pcb::tool::refusedKeyPath(&probed, read);
  require(onCopy == inPlace);
  require(probed == *document);
  if (inPlace) {
    require(pcb::tool::readerRefusal(*document, read) != "");
    require(document->contains(json::json_pointer(*inPlace)));
  }
  return 0;
}
