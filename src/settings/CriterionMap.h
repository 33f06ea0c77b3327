#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "settings/Param.h"

namespace pcb {

// Rank name to level, ordered by byte-wise name comparison.
using RankNames = std::map<std::string, RankLevel>;

// Fills `criterionMap` from a detector's "criterions" value. For every rank
// name in ascending order that `criterions` holds, the entry at the name's
// level is read by `readCriterion`; a missing entry is first created as
// `defaultCriterion`. Several names of one level read into the same entry in
// name order, so the last name wins. Members that are not rank names, and a
// `criterions` that is not a JSON object, are ignored; the map only gains
// entries. The type_error of a sub-reader propagates.
template <class Criterion>
void readCriterionMap(const nlohmann::json& criterions, const RankNames& rankNames,
                      std::map<RankLevel, Criterion>* criterionMap,
                      const Criterion& defaultCriterion,
                      void (*readCriterion)(const nlohmann::json&, Criterion*)) {
  if (!criterions.is_object()) {
    return;
  }
  for (const auto& [name, level] : rankNames) {
    const auto member = criterions.find(name);
    if (member == criterions.end()) {
      continue;
    }
    auto entry = criterionMap->try_emplace(level, defaultCriterion).first;
    readCriterion(*member, &entry->second);
  }
}

}  // namespace pcb
