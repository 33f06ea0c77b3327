#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

// Body of the JSON record targets: the bytes are parsed as the JSON file
// reader parses a file (the first value of the stream, with exceptions) and
// handed to the record reader twice over one record, since records are
// filled in place and a second read starts from the first one's values.
// Standard exceptions are caught as the change check catches them; anything
// else leaves the target and is a finding.
template <class Record, bool (*readRecord)(const nlohmann::json&, Record*)>
int fuzzJsonRecord(const std::uint8_t* data, std::size_t size) {
  std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
  Record record;
  try {
    nlohmann::json document;
    stream >> document;
    readRecord(document, &record);
    readRecord(document, &record);
  } catch (const std::exception&) {
  }
  return 0;
}
