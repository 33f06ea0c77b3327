#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "settings/Param.h"

// The presence rule of the settings readers: a key is read only when its
// enclosing value is a JSON object that holds it; otherwise the field stays as
// it was. A present key sets `isSet` and the converted value, or throws the
// JSON library's type_error (the field is then unchanged).
namespace pcb {

// A settings document's root must be the JSON object of its sections and
// keys. Any other value (an array, a number, null: a file overwritten with
// something else) throws the library's type_error instead of reading as a
// settings file that sets nothing.
void requireSettingsObject(const nlohmann::json& document);

// The member `key` of `object`, or null when `object` is not a JSON object or
// lacks the key. The result points into `object`.
const nlohmann::json* findMember(const nlohmann::json& object, const char* key);

void readParam(const nlohmann::json& object, const char* key, Param<bool>* field);
void readParam(const nlohmann::json& object, const char* key, Param<std::int32_t>* field);
void readParam(const nlohmann::json& object, const char* key, Param<float>* field);
void readParam(const nlohmann::json& object, const char* key, Param<double>* field);
void readParam(const nlohmann::json& object, const char* key, Param<std::string>* field);

// Stored only from a two-element array; an array of another length leaves the
// field unchanged without error, after every element was converted.
void readParam(const nlohmann::json& object, const char* key, Param<Int32Pair>* field);

// Replaces the list, also by an empty one.
void readParam(const nlohmann::json& object, const char* key,
               Param<std::vector<std::string>>* field);

// A switch given as a number: converted as a float, true when not 0.
void readSwitchFromNumber(const nlohmann::json& object, const char* key, Param<bool>* field);

}  // namespace pcb
