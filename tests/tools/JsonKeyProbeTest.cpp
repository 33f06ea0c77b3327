#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "findings/JsonKeyProbe.h"
#include "settings/RefusalWatch.h"

namespace {

using nlohmann::json;

// Reads as the library's record readers do: typed gets that note the value
// they refuse before throwing the JSON library's error, and a switch it
// checks itself, noting it and answering false.
template <class T>
T typed(const json& value) {
  try {
    return value.get<T>();
  } catch (const json::type_error&) {
    pcb::noteRefusal(value);
    throw;
  }
}

bool readRecord(const json& document) {
  typed<int>(document.at("GlobalSettings").at("winBorder"));
  typed<std::string>(document.at("names").at(1));
  const json& enabled = document.at("enabled");
  if (enabled.is_boolean()) return true;
  pcb::noteRefusal(enabled);
  return false;
}

json accepted() {
  return json::parse(R"({"GlobalSettings": {"winBorder": 3, "extra": "x"},
                         "names": ["a", "b"], "enabled": true})");
}

json nested(int depth) {
  json document = accepted();
  json* inner = &document["deep"];
  for (int i = 0; i < depth; ++i) inner = &(*inner)["d"];
  *inner = 1;
  document["enabled"] = 7;
  return document;
}

// A document the reader refuses and the key path check names for it.
struct ProbeCase {
  const char* what;
  json document;
  std::optional<std::string> keyPath;
};

std::vector<ProbeCase> probeCases() {
  std::vector<ProbeCase> cases;
  const auto with = [](const char* pointer, json value) {
    json document = accepted();
    document[json::json_pointer(pointer)] = std::move(value);
    return document;
  };
  cases.push_back({"a number given as text", with("/GlobalSettings/winBorder", "3"),
                   "/GlobalSettings/winBorder"});
  cases.push_back({"an item of a list", with("/names/1", 2), "/names/1"});
  cases.push_back({"a switch the reader answers false for", with("/enabled", 1), "/enabled"});
  // No stand-in value of another type holds the keys the reader wants under
  // it, so no single value is to blame.
  cases.push_back({"a whole section of the wrong type", with("/GlobalSettings", 5), std::nullopt});
  cases.push_back({"a list too short", with("/names", json::array({"a"})), std::nullopt});
  json missing = accepted();
  missing["GlobalSettings"].erase("winBorder");
  cases.push_back({"a missing required key", missing, std::nullopt});
  json twoWrong = with("/enabled", 1);
  twoWrong["names"][1] = 2;
  cases.push_back({"two wrong values", twoWrong, std::nullopt});
  cases.push_back({"a document deeper than the probe reads", nested(70), std::nullopt});
  cases.push_back({"a deep document within the probe's reach", nested(20), "/enabled"});
  return cases;
}

TEST(JsonKeyProbeTest, EachRefusedDocumentNamesItsKey) {
  for (const ProbeCase& c : probeCases()) {
    EXPECT_FALSE(pcb::tool::readerRefusal(c.document, readRecord).empty()) << c.what;
    EXPECT_EQ(pcb::tool::refusedKeyPath(c.document, readRecord), c.keyPath) << c.what;
  }
}

TEST(JsonKeyProbeTest, TheProbeLeavesTheDocumentAsItWas) {
  for (const ProbeCase& c : probeCases()) {
    const json before = c.document;
    pcb::tool::refusedKeyPath(c.document, readRecord);
    EXPECT_EQ(c.document, before) << c.what;
  }
}

TEST(JsonKeyProbeTest, ARefusalNamesTheReadersReasonWithoutTheLibraryPrefix) {
  json document = accepted();
  document["GlobalSettings"]["winBorder"] = "3";
  EXPECT_EQ(pcb::tool::readerRefusal(document, readRecord), "type must be number, but is string");
  document = accepted();
  document["enabled"] = 1;
  EXPECT_EQ(pcb::tool::readerRefusal(document, readRecord), "the reader refuses the document");
  EXPECT_EQ(pcb::tool::readerRefusal(accepted(), readRecord), "");
}

}  // namespace
