#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>

#include "settings/ParamReading.h"

namespace pcb {

// One section of a settings document: its key and the reader of its fields.
template <class Settings>
struct Section {
  const char* key;
  void (*read)(const nlohmann::json& section, Settings* settings);
};

// Runs the reader of every section present in `document`, in table order;
// the order decides what a failing key leaves behind.
template <class Settings, std::size_t N>
void readSections(const nlohmann::json& document, const Section<Settings> (&sections)[N],
                  Settings* settings) {
  for (const Section<Settings>& section : sections) {
    if (const nlohmann::json* value = findMember(document, section.key)) {
      section.read(*value, settings);
    }
  }
}

}  // namespace pcb
