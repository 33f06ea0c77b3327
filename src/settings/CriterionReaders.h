#pragma once

#include <nlohmann/json.hpp>

#include "settings/CriterionRecords.h"

// Sub-readers of the criterion records: each reads the keys present in `value`
// over `criterion` in place and ignores a `value` that is not a JSON object.
// A key of the wrong JSON type throws the library's type_error; what was read
// before it stays.
//
// A band list ("nick", "prot", "minSize", "maxSize") is replaced only by a
// non-empty array. Each element then starts from the element defaults (begin
// 0, end 10, and disAbsolute 0.03 / disRatio 0.2 for LineCriterion,
// disAbsolute 3.0 / disRatio 0.33 for CirclePadCriterion and
// RectangleCriterion, ratio 0.33 for every ratio band), and its present keys
// are read over them; an element that is not an object is a band of element
// defaults.
namespace pcb {

void readTopologyCriterion(const nlohmann::json& value, TopologyCriterion* criterion);

// The minSize bands of a line take their ratio from "sizeRatio".
void readLineCriterion(const nlohmann::json& value, LineCriterion* criterion);

void readCirclePadCriterion(const nlohmann::json& value, CirclePadCriterion* criterion);
void readRectangleCriterion(const nlohmann::json& value, RectangleCriterion* criterion);
void readPolygonCriterion(const nlohmann::json& value, PolygonCriterion* criterion);
void readAnomalyColorCriterion(const nlohmann::json& value, AnomalyColorCriterion* criterion);
void readSpacingCriterion(const nlohmann::json& value, SpacingCriterion* criterion);

}  // namespace pcb
