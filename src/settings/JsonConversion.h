#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "settings/Param.h"

// The value conversions shared by the settings and the learn-result readers.
// Each throws the JSON library's type_error 302 ("type must be number, but is
// ...", "... boolean ...", "... string ...", "... array ...") when the JSON
// type is not accepted.
namespace pcb {

// Integers are narrowed to 32 bits, floating point is truncated toward zero,
// booleans give 0 and 1. A floating-point value outside the 32-bit range (or
// NaN) gives INT32_MIN, the value the station's x64 truncation produces.
std::int32_t toInt32(const nlohmann::json& value);

// Integers, floating point (narrowed) and booleans (0, 1).
float toFloat(const nlohmann::json& value);

// Integers and floating point; a boolean is refused.
double toDouble(const nlohmann::json& value);

// Booleans only.
bool toBool(const nlohmann::json& value);

// Strings only.
std::string toText(const nlohmann::json& value);

// An array of values each converting to int32, or the type error.
std::vector<std::int32_t> toInt32List(const nlohmann::json& value);

// An array of strings, or the type error.
std::vector<std::string> toTextList(const nlohmann::json& value);

}  // namespace pcb
